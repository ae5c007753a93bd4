/*
 * Builds a small window of its own with one centred line of text; closing it deletes it, while
 * hiding it does not.
 */
#include "shell/printingform.h"

#include <QLabel>
#include <QVBoxLayout>

PrintingForm::PrintingForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("PrintingForm");
    setWindowTitle("Printing");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* notice = new QLabel("Printing....", this);
    notice->setObjectName("Label1");
    notice->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    resize(220, 70);
}
