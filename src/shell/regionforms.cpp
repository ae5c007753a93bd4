/*
 * Builds both region dialogs in one base constructor from a set of strings; the derived classes
 * add only their texts and, for the caption, a wider box. A press of the button goes out as the
 * signal clicked, and its receiver reads the box with text.
 */
#include "shell/regionforms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/controls.h"

RegionDialogForm::RegionDialogForm(const Design& d, QWidget* parent)
    : QWidget(parent, Qt::Window),
      box(Box(this, d.boxName, d.boxText)),
      command(Button(this, d.buttonName, d.caption)) {
    setObjectName(d.name);
    setWindowTitle(d.title);
    // Closing deletes the form, while hiding keeps it and its text for the next showing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* row = new QHBoxLayout;
    // An empty string makes no label; the pointer itself must not be null, since its first
    // character is read.
    if (*d.before) row->addWidget(new QLabel(d.before, this));
    row->addWidget(box);
    if (*d.after) row->addWidget(new QLabel(d.after, this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(command, 0, Qt::AlignHCenter);
    connect(command, &QPushButton::clicked, this, &RegionDialogForm::clicked);
}

QString RegionDialogForm::text() const { return box->text(); }

void RegionDialogForm::setText(const QString& text) { box->setText(text); }

RCaptionForm::RCaptionForm(QWidget* parent)
    : RegionDialogForm({"RCaptionForm", "Region Caption", "Text", "", "", "", "RCaptioOK", "OK"}, parent) {
    // The caption is 20 characters in the file; the box shows them all.
    textBox()->setMinimumWidth(textBox()->fontMetrics().horizontalAdvance(QString(24, 'M')));
}

RegionShiftForm::RegionShiftForm(QWidget* parent)
    : RegionDialogForm({"RegionShiftForm", "Region Shift", "ShiftText", "0", "Shift", "eV", "Command1", "Accept"},
                       parent) {}
