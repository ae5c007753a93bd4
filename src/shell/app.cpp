#include "shell/app.h"

#include "model/xps.h"
#include "shell/specform.h"
#include "shell/xpsform.h"

App::App() : display(*this), data(display) {}

App::~App() {
    delete spec.data();
    delete xps.data();
}

void App::start() {
    xpsForm();
    InitialiseProgram();
    specForm().show();
    xpsForm().show();
    // Side by side, so that neither hides the other where no window manager places them.
    specForm().move(xpsForm().frameGeometry().topRight() + QPoint(8, 0));
}

void App::InitialiseProgram() { corvane::InitialiseModel(data); }

XPSForm& App::xpsForm() {
    if (!xps) xps = new XPSForm;
    return *xps;
}

SpecForm& App::specForm() {
    if (!spec) spec = new SpecForm;
    return *spec;
}
