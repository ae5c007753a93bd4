/*
 * Owns the windows and connects them to the core. Each accessor builds its window on first use,
 * wires its signals to core functions that take the shared model, and hands out the same window
 * until it is destroyed. Commands arrive as names and are dispatched here, with file commands
 * going through chooseFile, which leaves the path in the model's FileName. The display and the
 * model live as long as the App, so the handlers can capture it by pointer.
 */
#include "shell/app.h"

#include <QCoreApplication>
#include <QFile>

#include "forms/bgform.h"
#include "forms/busy.h"
#include "forms/cntform.h"
#include "forms/peakform.h"
#include "forms/regionforms.h"
#include "forms/optform.h"
#include "forms/specform.h"
#include "forms/xpsform.h"
#include "shell/bgform.h"
#include "shell/clipform.h"
#include "shell/cntform.h"
#include "shell/dialogs.h"
#include "shell/fittingform.h"
#include "shell/optform.h"
#include "shell/pageoutput.h"
#include "shell/peakform.h"
#include "shell/plotcanvas.h"
#include "shell/printingform.h"
#include "shell/regionforms.h"
#include "shell/specform.h"
#include "shell/xpsform.h"

// The model is constructed from the display, so the display has to be declared before it in the
// class; members are initialised in that order, not in the order written here.
App::App(std::unique_ptr<Dialogs> dialogs)
    : ask(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>()), display(*this), data(display) {}

// The windows go first, while the model and display their handlers use still exist, since members
// are destroyed only after this body. A window that is already gone has a null QPointer, and
// deleting null does nothing.
App::~App() {
    delete regionShift.data();
    delete rCaption.data();
    delete opt.data();
    delete clip.data();
    delete printing.data();
    delete cnt.data();
    delete peak.data();
    delete bg.data();
    delete fitting.data();
    delete specWindow.data();
    delete xps.data();
}

void App::start() {
    // Creates the main window without showing it, so that it exists while the initialisation runs.
    xpsForm();
    corvane::InitialiseProgram(data);
    xpsForm().show();
    // Side by side, so that neither hides the other where no window manager places them.
    specForm().move(xpsForm().frameGeometry().topRight() + QPoint(8, 0));
}

void App::end() {
    // A second call, for instance from another close request, returns at once.
    if (quitting) return;
    quitting = true;
    data.Run.StopFitting = corvane::True;
    // The windows are hidden rather than deleted, because this can run inside a signal of the main
    // window; the destructor deletes them later. Those never opened or already destroyed are null
    // and skipped.
    for (QWidget* window : std::initializer_list<QWidget*>{xps, specWindow, fitting, bg, printing, clip, opt, peak, cnt, rCaption, regionShift}) {
        if (window) window->hide();
    }
    QCoreApplication::exit(0);
}

// The connections are made only in the branch that creates the window: made on each call, they
// would pile up and one click would run its handler several times. The window is also the context
// object, so its connections vanish with it and a new window is wired afresh. The other accessors
// work the same way.
XPSForm& App::xpsForm() {
    if (!xps) {
        xps = new XPSForm;
        QObject::connect(xps, &XPSForm::regionClicked, xps, [this](int r) { regClick(r); });
        QObject::connect(xps, &XPSForm::peakClicked, xps, [this](int i) { corvane::PeakButtonClick(data, i); });
        QObject::connect(xps, &XPSForm::command, xps, [this](const QString& name) { xpsCommand(name); });
        QObject::connect(xps, &XPSForm::closeRequested, xps, [this] { end(); });
    }
    return *xps;
}

SpecForm& App::specForm() {
    if (!specWindow) {
        specWindow = new SpecForm;
        QObject::connect(specWindow, &SpecForm::command, specWindow, [this](const QString& name) { specCommand(name); });
        // A new size needs a new backing image: the plot is drawn again, without a yield.
        specWindow->canvas().setReplot([this] { corvane::ReplotRegion(data); });
        // The position is passed on together with the canvas surface it was measured on, and the
        // window is looked up when the mouse moves, not when the handler is set.
        specWindow->canvas().setMouseMoved([this](QPointF at) {
            corvane::SpecFormMouseMove(data, specWindow->canvas().surface(), at.x(), at.y());
        });
    }
    return *specWindow;
}

FittingForm& App::fittingForm() {
    if (!fitting) fitting = new FittingForm([this] { corvane::CancelFittingClick(data); });
    return *fitting;
}

BGForm& App::bgForm() {
    if (!bg) {
        bg = new BGForm;
        QObject::connect(bg, &BGForm::accepted, bg, [this] { corvane::BGAcceptClick(data); });
        QObject::connect(bg, &BGForm::shirleyOptimise, bg, [this] { corvane::ShirleyOptimiseClick(data); });
        QObject::connect(bg, &BGForm::tougaardOptimise, bg, [this] { corvane::TougaardOptimiseClick(data); });
    }
    return *bg;
}

PrintingForm& App::printingForm() {
    if (!printing) printing = new PrintingForm;
    return *printing;
}

ClipForm& App::clipForm() {
    if (!clip) clip = new ClipForm;
    return *clip;
}

PeakForm& App::peakForm() {
    if (!peak) {
        using corvane::TieParam;
        peak = new PeakForm;
        QObject::connect(peak, &PeakForm::accepted, peak, [this] { corvane::PeakAcceptClick(data); });
        QObject::connect(peak, &PeakForm::redrawn, peak, [this] { corvane::PeakReDrawClick(data); });
        QObject::connect(peak, &PeakForm::cancelled, peak, [this] { corvane::PeakCancelClick(data); });
        QObject::connect(peak, &PeakForm::deleted, peak, [this] { corvane::DeletePeakClick(data); });
        QObject::connect(peak, &PeakForm::optimisePeak, peak, [this] { corvane::OptimisePeakClick(data); });
        // The form sends the parameter as an int that is cast unchecked, so its numbering must
        // match TieParam: 0 Position, 1 Area, 2 FWHM, 3 GL. The constraints and fix signals below
        // rely on the same numbering.
        QObject::connect(peak, &PeakForm::optimise, peak,
                         [this](int p) { corvane::OptimiseParameterClick(data, static_cast<TieParam>(p)); });
        QObject::connect(peak, &PeakForm::constraints, peak,
                         [this](int p) { corvane::PeakConstraintsClick(data, static_cast<TieParam>(p)); });
        QObject::connect(peak, &PeakForm::fixClicked, peak,
                         [this](int p, bool fixed) { corvane::PeakFixClick(data, static_cast<TieParam>(p), fixed); });
        QObject::connect(peak, &PeakForm::scrolled, peak,
                         [this](corvane::PeakField bar, int value) { corvane::PeakScrollChange(data, bar, value); });
        QObject::connect(peak, &PeakForm::closing, peak, [this] { corvane::PeakFormUnload(data); });
    }
    return *peak;
}

CntForm& App::cntForm() {
    if (!cnt) {
        cnt = new CntForm;
        QObject::connect(cnt, &CntForm::accepted, cnt, [this] { corvane::CntOKClick(data); });
    }
    return *cnt;
}

RCaptionForm& App::rCaptionForm() {
    if (!rCaption) {
        rCaption = new RCaptionForm;
        QObject::connect(rCaption, &RCaptionForm::clicked, rCaption, [this] { corvane::RCaptioOKClick(data); });
    }
    return *rCaption;
}

RegionShiftForm& App::regionShiftForm() {
    if (!regionShift) {
        regionShift = new RegionShiftForm;
        QObject::connect(regionShift, &RegionShiftForm::clicked, regionShift,
                         [this] { corvane::RegionShiftAcceptClick(data); });
    }
    return *regionShift;
}

OptForm& App::optForm() {
    if (!opt) {
        opt = new OptForm;
        // Below the main window, so that it hides neither where no window manager places them.
        if (xps) opt->move(xps->frameGeometry().bottomLeft() + QPoint(0, 8));
        QObject::connect(opt, &OptForm::optionOK, opt, [this] { corvane::OptionOKClick(data); });
        // The handler receives a way to ask for a file, not a file: no dialog opens until it calls
        // the chooser.
        QObject::connect(opt, &OptForm::saveOption, opt, [this] { corvane::SaveOptionClick(data, fileChooser()); });
        QObject::connect(opt, &OptForm::readOption, opt, [this] { corvane::ReadOptionClick(data, fileChooser()); });
        QObject::connect(opt, &OptForm::glSumClicked, opt, [this] { corvane::GLSumClick(data); });
        QObject::connect(opt, &OptForm::glProductClicked, opt, [this] { corvane::GLProductClick(data); });
        QObject::connect(opt, &OptForm::useNewtonClicked, opt, [this] { corvane::UseNewtonClick(data); });
        QObject::connect(opt, &OptForm::useSearchClicked, opt, [this] { corvane::UseSearchClick(data); });
    }
    return *opt;
}

void App::regClick(int region) { corvane::RegionClick(data, region); }

// Names are compared exactly, and one that matches none of these does nothing.
void App::xpsCommand(const QString& name) {
    if (name == "Open") return corvane::OpenClick(data, fileChooser());
    if (name == "Save") return corvane::SaveClick(data, fileChooser());
    if (name == "Command1") return corvane::OptionsClick(data);
    if (name == "OptimiseAllRegions") return corvane::OptimiseAllRegionsClick(data);
}

// The returned function holds a pointer to this App, so it must not be kept beyond the App's life.
corvane::ChooseFile App::fileChooser() {
    return [this](const corvane::FileRequest& request) { return chooseFile(request); };
}

bool App::chooseFile(const corvane::FileRequest& request) {
    const bool save = request.kind == corvane::FileRequest::Save;
    if (save && request.extension) {
        const qsizetype dot = lastFileName.indexOf('.');
        // Cuts after the first dot and keeps that dot, so the extension comes without one:
        // "scan.old.opa" with "txt" becomes "scan.txt". A name without a dot stays as it is. The
        // stored name itself changes, so the new extension remains even if the dialog is
        // cancelled.
        if (dot >= 0) lastFileName = lastFileName.left(dot + 1) + request.extension;
    }
    // Cleared before the dialog, so after a cancel the model holds no path rather than the
    // previous one.
    data.FileName.clear();
    if (request.title) lastTitle = request.title;
    const QString title = lastTitle, filter = request.filter;
    const std::optional<QString> chosen =
        save ? ask->saveFile(title, filter, lastFileName) : ask->openFile(title, filter, lastFileName);
    if (!chosen) {
        if (request.cancelled) ask->message(request.cancelled);
        return false;
    }
    lastFileName = *chosen;
    // The dialog's next start keeps the QString, while the core gets the bytes in the encoding the
    // system uses for file names.
    data.FileName = QFile::encodeName(*chosen).toStdString();
    return true;
}

// The order matters: a command that does not apply is dropped before any dialog appears, and a
// cancelled dialog returns before run, so a file command finds its path already in FileName.
void App::specCommand(const QString& name) {
    const corvane::MenuCommand* command = corvane::FindMenuCommand(name.toStdString());
    if (!command) return;
    if (command->applies && !command->applies(data)) return;
    if (command->file && !chooseFile(*command->file)) return;
    command->run(data);
}
