/*
 * Builds a small window whose one button calls the function it was given; ending the work is left
 * to that function.
 */
#include "shell/fittingform.h"

#include <QPushButton>
#include <QVBoxLayout>

FittingForm::FittingForm(std::function<void()> stop, QWidget* parent)
    : QWidget(parent, Qt::Window), cancelfitting(new QPushButton("Stop Fitting", this)) {
    setObjectName("FittingForm");
    setWindowTitle("Fitting");
    setAttribute(Qt::WA_DeleteOnClose);
    cancelfitting->setObjectName("cancelfitting");
    // The lambda holds its own copy of the function, which must not be empty, since calling an
    // empty one throws.
    connect(cancelfitting, &QPushButton::clicked, this, [stop] { stop(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cancelfitting);
    resize(220, 70);
}
