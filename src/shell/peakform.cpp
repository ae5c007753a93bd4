/*
 * Builds the peak dialog in code and reaches its controls in two ways: by parameter through
 * `rows`, and by PeakField through box, bar and check. field and setField try those three lookups
 * in turn, then the controls that belong to no row, so a caller reads and writes every kind of
 * control as text. The buttons change nothing here: their clicks leave as signals for a listener
 * to act on. The constructor must fill `rows` through makeRow before anything looks a control up.
 */
#include "shell/peakform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "forms/peakform.h"
#include "shell/controls.h"

using corvane::PeakField;
using corvane::TieParam;

namespace {

// Turns a parameter into its index in `rows`. There are four rows and no bounds check, so only the
// values 0 to 3 may come in.
std::size_t Place(TieParam param) { return static_cast<std::size_t>(param); }

}  // namespace

PeakForm::PeakForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("PeakForm");
    setWindowTitle("Peak ");
    // An accepted close deletes the form, so a pointer to it must not be used afterwards; hide()
    // leaves it alive with its texts.
    setAttribute(Qt::WA_DeleteOnClose);

    QGroupBox* position = makeRow(TieParam::Position, "Position", "Pos", "0", 20);
    QGroupBox* fwhm = makeRow(TieParam::FWHM, "FWHM", "FWHM", "1", 50);
    QGroupBox* area = makeRow(TieParam::Area, "Area", "Area", "100", 50);
    QGroupBox* gl = makeRow(TieParam::GL, "% Lorentzian-Gaussian (0:G, 100:L)", "GL", "80", 5);
    // The design values of the scroll bars match the design texts of their boxes.
    rows[Place(TieParam::Position)].bar->setRange(0, 100);
    rows[Place(TieParam::Position)].bar->setValue(0);
    rows[Place(TieParam::FWHM)].bar->setRange(30, 500);
    rows[Place(TieParam::FWHM)].bar->setValue(100);
    rows[Place(TieParam::Area)].bar->setRange(0, 1000);
    // The range is set before the value because a scroll bar clamps to the range it has: with Qt's
    // initial 0 to 99, this 500 would end up as 99.
    rows[Place(TieParam::Area)].bar->setValue(500);
    rows[Place(TieParam::GL)].bar->setRange(0, 100);
    rows[Place(TieParam::GL)].bar->setValue(80);
    rows[Place(TieParam::GL)].fix->setChecked(true);
    for (PeakField f : {PeakField::ScPos, PeakField::ScFWHM, PeakField::ScArea, PeakField::ScGL}) {
        // valueChanged also fires when setField or setScrollBound moves the bar, so `scrolled`
        // follows changes made by the program too. Setting the value a bar already has emits
        // nothing.
        connect(bar(f), &QScrollBar::valueChanged, this, [this, f](int value) { emit scrolled(f, value); });
    }

    PeakType = Combo(this, "PeakType", "s");
    SplittingVal = Box(this, "SplittingVal", "0");
    auto* type = new QFormLayout;
    type->addRow("Peak Type", PeakType);
    type->addRow("S.O.S.", SplittingVal);

    AsyFrame = new QGroupBox("Asymmetry (TS=0 for symmetry)", this);
    AsyFrame->setObjectName("AsyFrame");
    // Both boxes are children of the frame, so disabling the frame through setField locks them
    // with it.
    TSVal = Box(AsyFrame, "TSVal", "0");
    TLVal = Box(AsyFrame, "TLVal", "1");
    auto* tail = new QGridLayout(AsyFrame);
    tail->addWidget(new QLabel("TS", AsyFrame), 0, 0);
    tail->addWidget(TSVal, 0, 1);
    tail->addWidget(new QLabel("0-1", AsyFrame), 0, 2);
    tail->addWidget(new QLabel("TL", AsyFrame), 1, 0);
    tail->addWidget(TLVal, 1, 1);
    tail->addWidget(new QLabel("0.01-200", AsyFrame), 1, 2);

    ActFWHM = new QLabel("---", this);
    ActFWHM->setObjectName("ActFWHM");
    // Plain text keeps Qt from reading a readout with markup characters, such as "<", as rich
    // text.
    ActFWHM->setTextFormat(Qt::PlainText);
    auto* readout = new QHBoxLayout;
    readout->addWidget(new QLabel("Actual FWHM:", this));
    readout->addWidget(ActFWHM, 1);

    PeakAccept = Button(this, "PeakAccept", "Accept");
    ReDraw = Button(this, "ReDraw", "ReDraw");
    PeakCancel = Button(this, "PeakCancel", "Cancel");
    Optpeak = Button(this, "Optpeak", "Optimise Peak");
    DeletePeak = Button(this, "DeletePeak", "Delete Peak");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {PeakAccept, ReDraw, PeakCancel, Optpeak, DeletePeak}) buttons->addWidget(b);

    auto* lower = new QHBoxLayout;
    lower->addLayout(type);
    lower->addWidget(AsyFrame);
    auto* layout = new QVBoxLayout(this);
    for (QGroupBox* row : {position, fwhm, area, gl}) layout->addWidget(row);
    layout->addLayout(lower);
    layout->addLayout(readout);
    layout->addLayout(buttons);

    connect(PeakAccept, &QPushButton::clicked, this, &PeakForm::accepted);
    connect(ReDraw, &QPushButton::clicked, this, &PeakForm::redrawn);
    connect(PeakCancel, &QPushButton::clicked, this, &PeakForm::cancelled);
    connect(Optpeak, &QPushButton::clicked, this, &PeakForm::optimisePeak);
    connect(DeletePeak, &QPushButton::clicked, this, &PeakForm::deleted);
    // The layout's minimum overrides the height of 0, so the window opens just as tall as its rows
    // need.
    resize(560, 0);
}

// Fills the parameter's entry in `rows` and returns the group box for the constructor to place.
// Object names are built from `name`: "Pos" gives PosVal, ScPos, ChkPos, OptPos and PosCnt, so
// changing it renames all five controls.
QGroupBox* PeakForm::makeRow(TieParam param, const QString& frame, const QString& name, const QString& text,
                             int pageStep) {
    auto* group = new QGroupBox(frame, this);
    Row& row = rows[Place(param)];
    row.box = Box(group, name + "Val", text);
    row.box->setMaximumWidth(110);
    row.bar = new QScrollBar(Qt::Horizontal, group);
    row.bar->setObjectName("Sc" + name);
    row.bar->setSingleStep(1);
    row.bar->setPageStep(pageStep);
    row.bar->setMinimumWidth(160);
    row.fix = new QCheckBox("Fix", group);
    row.fix->setObjectName("Chk" + name);
    row.optimise = Button(group, "Opt" + name, "Optimise");
    row.constraints = Button(group, name + "Cnt", "Constraints");
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(row.box);
    layout->addWidget(row.bar, 1);
    layout->addWidget(row.fix);
    layout->addWidget(row.optimise);
    layout->addWidget(row.constraints);

    const int p = static_cast<int>(param);
    // `clicked` comes from the user only; a tick set through setField emits no fixClicked, unlike
    // the scroll bars, which report every change.
    connect(row.fix, &QCheckBox::clicked, this, [this, p](bool checked) { emit fixClicked(p, checked); });
    connect(row.optimise, &QPushButton::clicked, this, [this, p] { emit optimise(p); });
    connect(row.constraints, &QPushButton::clicked, this, [this, p] { emit constraints(p); });
    return group;
}

void PeakForm::fillLists() {
    // Qt selects the first entry when an empty combo box is filled, which would turn a text of "p"
    // into "s"; the text is therefore kept and put back. Each call appends the four types, so a
    // second call would list them twice.
    const QString type = PeakType->currentText();
    PeakType->addItems({"s", "p", "d", "f"});
    PeakType->setEditText(type);
}

// The member pointer says which kind of control to compare, so one search serves boxes, bars and
// check boxes. With &ParamControls::bar, ScFWHM finds the FWHM row; with &ParamControls::box the
// same field finds none.
const PeakForm::Row* PeakForm::rowOf(PeakField f, PeakField corvane::ParamControls::*control) const {
    for (const corvane::ParamFields& p : corvane::ParamTable) {
        if (corvane::ControlsOf(p.param).*control == f) return &rows[Place(p.param)];
    }
    return nullptr;
}

// Null means that the field is no text box; field and setField rely on that to go on to the next
// kind of control.
QLineEdit* PeakForm::box(PeakField f) const {
    if (const Row* row = rowOf(f, &corvane::ParamControls::box)) return row->box;
    switch (f) {
        case PeakField::SplittingVal: return SplittingVal;
        case PeakField::TSVal: return TSVal;
        case PeakField::TLVal: return TLVal;
        default: return nullptr;
    }
}

QScrollBar* PeakForm::bar(PeakField f) const {
    const Row* row = rowOf(f, &corvane::ParamControls::bar);
    return row ? row->bar : nullptr;
}

QCheckBox* PeakForm::check(PeakField f) const {
    const Row* row = rowOf(f, &corvane::ParamControls::fix);
    return row ? row->fix : nullptr;
}

QString PeakForm::field(PeakField f) const {
    if (QLineEdit* b = box(f)) return b->text();
    if (QScrollBar* s = bar(f)) return QString::number(s->value());
    if (QCheckBox* c = check(f)) return c->isChecked() ? "1" : "0";
    switch (f) {
        case PeakField::PeakType: return PeakType->currentText();
        case PeakField::AsyFrame: return AsyFrame->isEnabled() ? "1" : "0";
        // Whatever no lookup or case above has taken reads the actual-FWHM label, so a new
        // PeakField needs its own case here and in setField.
        default: return ActFWHM->text();
    }
}

void PeakForm::setField(PeakField f, const QString& text) {
    if (QLineEdit* b = box(f)) return b->setText(text);
    if (QScrollBar* s = bar(f)) {
        bool ok = false;
        const int value = text.toInt(&ok);
        // Text that is no whole number, such as "12.5" or an empty one, leaves the bar where it
        // is; a number outside the range is clamped to the nearest bound.
        if (ok) s->setValue(value);
        return;
    }
    // Only exactly "1" ticks the box; any other text clears it.
    if (QCheckBox* c = check(f)) return c->setChecked(text == "1");
    switch (f) {
        case PeakField::PeakType: return PeakType->setEditText(text);
        case PeakField::AsyFrame: return AsyFrame->setEnabled(text == "1");
        default: return ActFWHM->setText(text);
    }
}

corvane::ScrollRange PeakForm::scrollRange(PeakField f) const {
    const QScrollBar* s = bar(f);
    // A field without a scroll bar gets a default-constructed range.
    return s ? corvane::ScrollRange{s->minimum(), s->maximum()} : corvane::ScrollRange{};
}

// Qt keeps the bar consistent: a maximum below the minimum pulls the minimum down with it, and the
// reverse. A value left outside is clamped and reported: a bar at 100 given a maximum of 80 moves
// to 80 and emits `scrolled` with 80.
void PeakForm::setScrollBound(PeakField f, corvane::ScrollBound bound, int value) {
    QScrollBar* s = bar(f);
    if (!s) return;
    if (bound == corvane::ScrollBound::Maximum) {
        s->setMaximum(value);
    } else {
        s->setMinimum(value);
    }
}

QLineEdit* PeakForm::valueBox(TieParam param) const { return rows[Place(param)].box; }
QScrollBar* PeakForm::scrollBar(TieParam param) const { return rows[Place(param)].bar; }
QCheckBox* PeakForm::fixBox(TieParam param) const { return rows[Place(param)].fix; }
QPushButton* PeakForm::optimiseButton(TieParam param) const { return rows[Place(param)].optimise; }
QPushButton* PeakForm::constraintsButton(TieParam param) const { return rows[Place(param)].constraints; }

// Locked by long work, the dialog stays until the work ends; otherwise the close puts the peak
// back as it was when the dialog opened.
void PeakForm::closeEvent(QCloseEvent* event) {
    if (!isEnabled()) return event->ignore();
    // Emitted before the close is accepted, while the fields can still be read. Hiding the form
    // does not come through here and so emits no `closing`.
    emit closing();
    event->accept();
}
