#include "shell/specform.h"

#include <QCloseEvent>

#include "shell/plotcanvas.h"

SpecForm::SpecForm(QWidget* parent) : QMainWindow(parent), plot(new PlotCanvas(this)) {
    setObjectName("SpecForm");
    setWindowTitle("CORVANE Fit");
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(plot);
    resize(640, 480);
}

// A window locked by long work keeps running it: its close is refused until the work ends.
void SpecForm::closeEvent(QCloseEvent* event) {
    if (!isEnabled()) event->ignore();
}
