/*
 * Builds the options window and maps a field id, with a level index where needed, to the control
 * that holds it. Single controls have members of their own, while the level controls sit in a
 * table that the constructor fills as it lays out the two method frames. field() and setField()
 * both find their control through control() and then act on its actual widget type, so text boxes,
 * check boxes and option buttons share one text interface. Button clicks leave as signals, and the
 * window itself applies no option.
 */
#include "shell/optform.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <vector>

#include "shell/controls.h"

using corvane::LevelCount;
using corvane::OptField;

namespace {

// The enumerator's value is the row in `levels`, so the values must run from 0 and stay below
// OptFieldCount.
int Slot(OptField field) { return static_cast<int>(field); }

// An option button cleared even where the window system would keep one of its group selected.
void SetSelected(QRadioButton* button, bool selected) {
    // Selecting a button, or clearing one that is already clear, needs no detour. Qt ignores
    // setChecked(false) on the selected button of an auto-exclusive group, so that case lifts the
    // exclusion for a moment. Both GLSum and GLProduct can thus be clear at once.
    if (selected || !button->isChecked()) return button->setChecked(selected);
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

QRadioButton* Option(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// A named control of a level array: "PosRange(0)" for level 1.
QString Member(const char* array, int index) { return QString("%1(%2)").arg(array).arg(index); }

}  // namespace

OptForm::OptForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("OptForm");
    setWindowTitle("Option");
    // No close handler stands in the way here, so closing the window always deletes it and the
    // controls handed out by button() and box().
    setAttribute(Qt::WA_DeleteOnClose);

    // The line shape's pair in a widget of its own: the window system pairs option buttons with
    // every other one under the same parent, nested ones included.
    auto* shapes = new QWidget(this);
    GLSum = Option(shapes, "GLSum", "GL Sum");
    GLProduct = Option(shapes, "GLProduct", "GL Product");
    GLSum->setChecked(true);
    auto* pair = new QHBoxLayout(shapes);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->addWidget(GLSum);
    pair->addWidget(GLProduct);
    TolVal = Box(this, "TolVal", "0.0001");
    auto* shape = new QHBoxLayout;
    shape->addWidget(shapes);
    shape->addStretch();
    shape->addWidget(new QLabel("Tolerance", this));
    shape->addWidget(TolVal);
    shape->addWidget(new QLabel("%", this));

    // One method's frame: its "Use" button and trials, then per level and option the check box
    // and the boxes named in `boxes`.
    struct Column {
        const char* heading;
        OptField check;
        const char* checkName;
        std::vector<std::pair<OptField, const char*>> boxes;
    };
    // The frame is built once per method. `use` and `trials` are references to the form's own
    // pointers, which stay unset until the call for that method has run; `this` is captured to
    // fill `levels`. The finished group is returned for the main layout to place.
    auto frame = [this](const char* name, const char* title, QRadioButton*& use, const char* useName,
                        QLineEdit*& trials, const char* trialsName, const char* columnHeading,
                        const QString& checkCaption, const std::vector<Column>& columns) {
        auto* group = new QGroupBox(title, this);
        group->setObjectName(name);
        use = Option(group, useName, "Use");
        trials = Box(group, trialsName, "");
        trials->setMaximumWidth(80);
        auto* top = new QHBoxLayout;
        top->addWidget(use);
        top->addSpacing(24);
        top->addWidget(new QLabel("No. of trials", group));
        top->addWidget(trials);
        top->addStretch();
        auto* grid = new QGridLayout;
        auto* inside = new QVBoxLayout(group);
        inside->addLayout(top);
        inside->addLayout(grid);
        // Column 0 is kept for the level captions, so the settings start at 1.
        int col = 1;
        for (const Column& c : columns) {
            // One column for the check box plus one per text box: Position in the search frame has
            // two boxes and is 3 wide, so Area starts at column 4 and FWHM at 7.
            const int width = 1 + static_cast<int>(c.boxes.size());
            grid->addWidget(new QLabel(c.heading, group), 1, col, 1, width, Qt::AlignHCenter);
            grid->addWidget(new QLabel(columnHeading, group), 2, col, 1, width);
            for (int L = 0; L < LevelCount; ++L) {
                // The level caption is added during the first group alone, or each group would put
                // another label in the same cell. Level 1 has L = 0 and lands in row 3, below the
                // two heading rows.
                if (col == 1) grid->addWidget(new QLabel(QString("Level %1").arg(L + 1), group), 3 + L, 0);
                auto* check = new QCheckBox(checkCaption, group);
                check->setObjectName(Member(c.checkName, L));
                // The captions are the same for every level, or empty, so the object name tells a
                // screen reader which box it is on.
                check->setAccessibleName(check->objectName());
                // Storing the pointer here is what makes the control reachable by field and level
                // through control().
                levels[Slot(c.check)][L] = check;
                grid->addWidget(check, 3 + L, col);
                int at = col + 1;
                for (const auto& [field, boxName] : c.boxes) {
                    QLineEdit* box = Box(group, Member(boxName, L), "");
                    box->setAccessibleName(box->objectName());
                    box->setMaximumWidth(64);
                    levels[Slot(field)][L] = box;
                    grid->addWidget(box, 3 + L, at++);
                }
            }
            // After the last group `col` is the first free column: 10 in the search frame, 7 in
            // the Newton frame.
            col += width;
        }
        grid->setColumnStretch(col, 1);  // the columns as narrow as they can be, the room after them
        return group;
    };
    const QString plusMinus = QString::fromUtf8("\u00b1");
    // The two "Use" buttons lie in different group boxes, so Qt does not pair them, and selecting
    // one leaves the other as it was.
    QGroupBox* search = frame("SearchFrame", "Parameters for Search Method", UseSearch, "UseSearch", SearchTrial,
                              "SearchTrial", "Use   Range   Step", plusMinus,
                              {{"Position", OptField::PosSearchCheck, "PosSearchCheck",
                                {{OptField::PosRange, "PosRange"}, {OptField::PosStep, "PosStep"}}},
                               {"Area", OptField::AreaSearchCheck, "AreaSearchCheck",
                                {{OptField::AreaRange, "AreaRange"}, {OptField::AreaStep, "AreaStep"}}},
                               {"FWHM", OptField::FWHMSearchCheck, "FWHMSearchCheck",
                                {{OptField::FWHMRange, "FWHMRange"}, {OptField::FWHMStep, "FWHMStep"}}}});
    QGroupBox* newton = frame("NewtonFrame", "Parameters for Newton's Method", UseNewton, "UseNewton", NewtonTrial,
                              "NewtonTrial", "Use  Delta", QString(),
                              {{"Position", OptField::PosNewtonCheck, "PosNewtonCheck", {{OptField::PosDelta, "PosDelta"}}},
                               {"Area", OptField::AreaNewtonCheck, "AreaNewtonCheck", {{OptField::AreaDelta, "AreaDelta"}}},
                               {"FWHM", OptField::FWHMNewtonCheck, "FWHMNewtonCheck", {{OptField::FWHMDelta, "FWHMDelta"}}}});

    ReadOption = Button(this, "ReadOption", "Load Parameters");
    SaveOption = Button(this, "SaveOption", "Save Parameters");
    OptionOK = Button(this, "OptionOK", "OK");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ReadOption);
    buttons->addWidget(SaveOption);
    buttons->addStretch();
    buttons->addWidget(OptionOK);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(shape);
    layout->addWidget(search);
    layout->addWidget(newton);
    layout->addLayout(buttons);

    // Only the user's clicks run the handlers: filling the window changes no option.
    connect(OptionOK, &QPushButton::clicked, this, &OptForm::optionOK);
    connect(SaveOption, &QPushButton::clicked, this, &OptForm::saveOption);
    connect(ReadOption, &QPushButton::clicked, this, &OptForm::readOption);
    // toggled() would not do here: it also fires when setField() changes a button and when the
    // partner of a selected button goes off.
    connect(GLSum, &QRadioButton::clicked, this, &OptForm::glSumClicked);
    connect(GLProduct, &QRadioButton::clicked, this, &OptForm::glProductClicked);
    connect(UseNewton, &QRadioButton::clicked, this, &OptForm::useNewtonClicked);
    connect(UseSearch, &QRadioButton::clicked, this, &OptForm::useSearchClicked);
}

// For the single controls the index is ignored. For the others an index outside the levels gives
// null, and so does a field with no row filled in, because `levels` starts out as null pointers.
QWidget* OptForm::control(OptField field, int index) const {
    switch (field) {
        case OptField::GLSum: return GLSum;
        case OptField::GLProduct: return GLProduct;
        case OptField::TolVal: return TolVal;
        case OptField::UseSearch: return UseSearch;
        case OptField::SearchTrial: return SearchTrial;
        case OptField::UseNewton: return UseNewton;
        case OptField::NewtonTrial: return NewtonTrial;
        default: break;
    }
    return index >= 0 && index < LevelCount ? levels[Slot(field)][index] : nullptr;
}

// The cast gives null for a control of another kind, such as a text box, and for a missing one;
// box() does the same for fields that are not text boxes.
QAbstractButton* OptForm::button(OptField field, int index) const {
    return qobject_cast<QAbstractButton*>(control(field, index));
}

QLineEdit* OptForm::box(OptField field, int index) const { return qobject_cast<QLineEdit*>(control(field, index)); }

// A missing control reads as an empty text, which differs from the "0" of a cleared button.
QString OptForm::field(OptField field, int index) const {
    QWidget* c = control(field, index);
    if (auto* text = qobject_cast<QLineEdit*>(c)) return text->text();
    if (auto* check = qobject_cast<QCheckBox*>(c)) {
        switch (check->checkState()) {
            case Qt::Checked: return "1";
            case Qt::PartiallyChecked: return "2";
            case Qt::Unchecked: break;
        }
        return "0";
    }
    if (auto* option = qobject_cast<QRadioButton*>(c)) return option->isChecked() ? "1" : "0";
    return {};
}

// Takes the texts that field() returns, so a value read can be written back unchanged. With no
// control for the field and index, nothing happens.
void OptForm::setField(OptField field, int index, const QString& text) {
    QWidget* c = control(field, index);
    if (auto* box = qobject_cast<QLineEdit*>(c)) return box->setText(text);
    if (auto* check = qobject_cast<QCheckBox*>(c)) {
        // "2" stands for the partial state; setCheckState() makes the box tristate when it is
        // given that state, though none is created so. Other texts, the empty one included, clear
        // the box.
        return check->setCheckState(text == "1" ? Qt::Checked : text == "2" ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    // Clearing goes through SetSelected(), because a plain setChecked(false) would leave the
    // selected one of the line shape pair on.
    if (auto* option = qobject_cast<QRadioButton*>(c)) SetSelected(option, text == "1");
}
