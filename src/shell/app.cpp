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
