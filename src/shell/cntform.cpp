/*
 * Builds a window for one relation and one search range and exchanges its contents as text by
 * field id. Check boxes travel as "1" or "0", the other controls as their plain text, with no
 * parsing or range check here. The OK button just emits accepted(), which leaves it to the
 * receiver to read the fields and to hide the window. fillLists() supplies the operator choices
 * separately from construction.
 */
#include "shell/cntform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/controls.h"

using corvane::CntField;

namespace {

QCheckBox* Check(QWidget* parent, const QString& name) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    return box;
}

}  // namespace

CntForm::CntForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("CntForm");
    setWindowTitle("Constraint: ");
    setAttribute(Qt::WA_DeleteOnClose);
    PrPeak = new QLabel("0", this);
    PrPeak->setObjectName("PrPeak");
    // Left to detect the format itself, a label would render text that looks like markup; plain
    // text shows it as it stands.
    PrPeak->setTextFormat(Qt::PlainText);
    RefPeak = Box(this, "RefPeak", "0");
    ArgType = Combo(this, "ArgType", "+");
    Arg = Box(this, "Arg", "0");
    Use = Check(this, "Use");
    Range = Check(this, "Range");
    Low = Box(this, "Low", "");
    High = Box(this, "High", "");
    CntOK = Button(this, "CntOK", "OK");

    // The grid has eight columns: the relation fills row 1 across them, and the limit boxes span
    // several columns to line up beneath it.
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("USE", this), 0, 0);
    grid->addWidget(new QLabel("Relation with another peak", this), 0, 1, 1, 6);
    grid->addWidget(Use, 1, 0);
    grid->addWidget(new QLabel("Peak", this), 1, 1);
    grid->addWidget(PrPeak, 1, 2);
    grid->addWidget(new QLabel("=", this), 1, 3);
    grid->addWidget(new QLabel("Peak", this), 1, 4);
    grid->addWidget(RefPeak, 1, 5);
    grid->addWidget(ArgType, 1, 6);
    grid->addWidget(Arg, 1, 7);
    grid->addWidget(new QLabel("Limits of Search Range", this), 2, 1, 1, 6);
    grid->addWidget(Range, 3, 0);
    grid->addWidget(new QLabel("Low", this), 3, 1);
    grid->addWidget(Low, 3, 2, 1, 3);
    grid->addWidget(new QLabel("High", this), 3, 5);
    grid->addWidget(High, 3, 6, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(CntOK, 0, Qt::AlignRight);

    connect(CntOK, &QPushButton::clicked, this, &CntForm::accepted);
}

void CntForm::fillLists() {
    // Filling the empty list makes "+" current and overwrites the edit line. An operator set
    // before, such as "*", is saved here and put back at the end.
    const QString op = ArgType->currentText();
    ArgType->addItems({"+", "-", "*", "/"});
    QFont font = ArgType->font();
    font.setPointSize(11);
    ArgType->setFont(font);
    ArgType->setEditText(op);
}

// PrPeak is a label, so its text changes through setField() and not by typing; the other fields
// return what the user last left in them.
QString CntForm::field(CntField f) const {
    switch (f) {
        case CntField::PrPeak: return PrPeak->text();
        case CntField::RefPeak: return RefPeak->text();
        case CntField::ArgType: return ArgType->currentText();
        case CntField::Arg: return Arg->text();
        case CntField::Use: return Use->isChecked() ? "1" : "0";
        case CntField::Range: return Range->isChecked() ? "1" : "0";
        case CntField::Low: return Low->text();
        case CntField::High: break;
    }
    return High->text();
}

void CntForm::setField(CntField f, const QString& text) {
    switch (f) {
        case CntField::PrPeak: return PrPeak->setText(text);
        case CntField::RefPeak: return RefPeak->setText(text);
        case CntField::ArgType: return ArgType->setEditText(text);
        case CntField::Arg: return Arg->setText(text);
        // Just the exact text "1" ticks the box; "0", an empty text or "true" clears it. The same
        // holds for Range.
        case CntField::Use: return Use->setChecked(text == "1");
        case CntField::Range: return Range->setChecked(text == "1");
        case CntField::Low: return Low->setText(text);
        // High is handled after the switch, as in field(), so both functions must be extended
        // together when a field is added.
        case CntField::High: break;
    }
    High->setText(text);
}

// Locked by long work, the dialog stays until the work ends.
void CntForm::closeEvent(QCloseEvent* event) {
    // Without this the close would go through and WA_DeleteOnClose would delete the form while it
    // is disabled.
    if (!isEnabled()) event->ignore();
}
