// The application: the one model, the display the core writes through, and the windows,
// each created on first use and again after the user has closed it.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "forms/specform.h"
#include "model/model.h"
#include "shell/dialogs.h"
#include "shell/qtdisplay.h"

class XPSForm;
class SpecForm;
class FittingForm;
class BGForm;
class PrintingForm;
class ClipForm;
class PeakForm;
class CntForm;
class RCaptionForm;
class RegionShiftForm;

class OptForm;

class App {
public:
    // The toolkit's own dialogs unless others are given (tests answer them).
    explicit App(std::unique_ptr<Dialogs> dialogs = nullptr);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Start-up: the initialisation, which ends by showing the spectrum window, then the main window.
    void start();
    // The end of the program, at once: every window hidden, a fit in progress stopped where it
    // next looks, the event loops left. Nothing is saved or asked.
    void end();
    bool ending() const { return quitting; }

    corvane::Model& model() { return data; }
    XPSForm& xpsForm();
    SpecForm& specForm();
    FittingForm& fittingForm();
    BGForm& bgForm();
    PrintingForm& printingForm();
    ClipForm& clipForm();
    PeakForm& peakForm();
    CntForm& cntForm();
    RCaptionForm& rCaptionForm();
    RegionShiftForm& regionShiftForm();
    OptForm& optForm();

    Dialogs& dialogs() { return *ask; }

    // The main window's region buttons.
    void regClick(int region);
    // The spectrum window's menu commands, by item name; a file command asks for its file first.
    void specCommand(const QString& name);
    // The main window's commands, by button name.
    void xpsCommand(const QString& name);

private:
    // The shared file dialog, as a command asks for it: FileName is empty while it is up and the
    // chosen path after it; the name last chosen is where the next dialog starts, and a save
    // proposes it with the command's extension after its first "."; a request without a title
    // keeps the last one. False when cancelled, after the command's cancel message.
    bool chooseFile(const corvane::FileRequest& request);
    corvane::ChooseFile fileChooser();

    std::unique_ptr<Dialogs> ask;
    QString lastFileName;
    QString lastTitle;  // none yet: the toolkit's own
    bool quitting = false;
    QtDisplay display;
    corvane::Model data;
    QPointer<XPSForm> xps;
    QPointer<SpecForm> specWindow;
    QPointer<FittingForm> fitting;
    QPointer<BGForm> bg;
    QPointer<PrintingForm> printing;
    QPointer<ClipForm> clip;
    QPointer<PeakForm> peak;
    QPointer<CntForm> cnt;
    QPointer<RCaptionForm> rCaption;
    QPointer<RegionShiftForm> regionShift;
    QPointer<OptForm> opt;
};
