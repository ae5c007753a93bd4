// The application: the one model, the display the core writes through, and the windows,
// each created on first use and again after the user has closed it.
#pragma once

#include <QPointer>

#include "model/model.h"
#include "shell/qtdisplay.h"

class XPSForm;
class SpecForm;
class FittingForm;

class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Start-up: the initialisation, then the spectrum window, then the main window.
    void start();

    corvane::Model& model() { return data; }
    XPSForm& xpsForm();
    SpecForm& specForm();
    FittingForm& fittingForm();

    // The main window's region buttons.
    void regClick(int region);

private:
    void InitialiseProgram();

    QtDisplay display;
    corvane::Model data;
    QPointer<XPSForm> xps;
    QPointer<SpecForm> spec;
    QPointer<FittingForm> fitting;
};
