/*
 * Builds a window of named boxes, lists and buttons and lets outside code read and write its texts
 * by field id. The form computes nothing: three of its buttons emit signals, so that a receiver
 * can fetch the inputs with field() and put results back with setField(). Values pass as unparsed
 * text in both directions. The combos keep their text in the edit line, so field() works even
 * before fillLists() has run.
 */
#include "shell/bgform.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/controls.h"

using corvane::BGField;

BGForm::BGForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("BGForm");
    setWindowTitle("Region");
    // Closing the window frees the form with its child controls, so pointers taken from
    // acceptButton() and its like end with it.
    setAttribute(Qt::WA_DeleteOnClose);
    BG = Combo(this, "BG", "Shirley");
    LBE = Box(this, "LBE", "");
    HBE = Box(this, "HBE", "");
    AverPt = Combo(this, "AverPt", "None");
    ShirleySlope = Box(this, "ShirleySlope", "0");
    Command1 = Button(this, "Command1", "Optimise");
    TouB1 = Box(this, "TouB1", "3000");
    Toug_Opt = Button(this, "Toug_Opt", "Optimise");
    Area = Box(this, "Area", "-----");
    BGAccept = Button(this, "BGAccept", "Accept");
    BGClose = Button(this, "BGClose", "Close");

    auto* type = new QFormLayout;
    type->addRow("Backgound Type", BG);
    auto* boundary = new QGroupBox("Boundary", this);
    // The boxes were created on the form; joining this layout makes the group box their parent.
    auto* limits = new QFormLayout(boundary);
    limits->addRow("Low BE", LBE);
    limits->addRow("High BE", HBE);
    auto* averaging = new QFormLayout;
    averaging->addRow("No. of Ave. Pts at end-points", AverPt);
    auto* shirley = new QGroupBox("Shirley+Linear (0 for Shir.)", this);
    auto* shirleyRow = new QFormLayout(shirley);
    shirleyRow->addRow("Slope", ShirleySlope);
    shirleyRow->addRow(Command1);
    auto* tougaard = new QGroupBox("For Tougaard only", this);
    auto* tougaardRow = new QFormLayout(tougaard);
    tougaardRow->addRow("B1", TouB1);
    tougaardRow->addRow(Toug_Opt);
    auto* area = new QFormLayout;
    area->addRow("Area (I*eV)", Area);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BGAccept);
    buttons->addWidget(BGClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(type);
    layout->addWidget(boundary);
    layout->addLayout(averaging);
    layout->addWidget(shirley);
    layout->addWidget(tougaard);
    layout->addLayout(area);
    layout->addLayout(buttons);

    connect(BGAccept, &QPushButton::clicked, this, &BGForm::accepted);
    connect(Command1, &QPushButton::clicked, this, &BGForm::shirleyOptimise);
    connect(Toug_Opt, &QPushButton::clicked, this, &BGForm::tougaardOptimise);
    // Close hides the form and keeps it with its texts, whereas closing the window itself deletes
    // it.
    connect(BGClose, &QPushButton::clicked, this, &QWidget::hide);
}

void BGForm::fillLists() {
    // The first item added to an empty combo becomes current and replaces the edit text. Restoring
    // the saved texts below keeps a value set earlier: with "Linear" in BG, addItems() alone would
    // leave "Shirley".
    const QString type = BG->currentText(), averaging = AverPt->currentText();
    BG->addItems({"Shirley", "Linear", "Tougaard"});
    AverPt->addItems({"None", "3", "5", "7", "9"});
    BG->setEditText(type);
    AverPt->setEditText(averaging);
}

QString BGForm::field(BGField f) const {
    switch (f) {
        case BGField::LBE: return LBE->text();
        case BGField::HBE: return HBE->text();
        case BGField::AverPt: return AverPt->currentText();
        case BGField::BG: return BG->currentText();
        case BGField::ShirleySlope: return ShirleySlope->text();
        case BGField::TouB1: return TouB1->text();
        // Area leaves the switch for the return below, so the function still ends in a return
        // while the compiler can report an enumerator without a case.
        case BGField::Area: break;
    }
    return Area->text();
}

void BGForm::setField(BGField f, const QString& text) {
    switch (f) {
        case BGField::LBE: return LBE->setText(text);
        case BGField::HBE: return HBE->setText(text);
        case BGField::AverPt: return AverPt->setEditText(text);
        // The text need not be in the list: setEditText() changes the edit line alone, and field()
        // reads that line back.
        case BGField::BG: return BG->setEditText(text);
        case BGField::ShirleySlope: return ShirleySlope->setText(text);
        case BGField::TouB1: return TouB1->setText(text);
        case BGField::Area: break;
    }
    Area->setText(text);
}

// Locked by long work, the dialog stays until the work ends.
void BGForm::closeEvent(QCloseEvent* event) {
    // A close event starts out accepted. Ignoring it cancels the close and with it the deletion
    // that WA_DeleteOnClose would bring.
    if (!isEnabled()) event->ignore();
}
