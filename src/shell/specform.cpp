#include "shell/specform.h"

SpecForm::SpecForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName("SpecForm");
    setWindowTitle("CORVANE Fit");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 480);
}
