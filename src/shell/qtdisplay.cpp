/*
 * Carries the core's display calls to the windows, converting text between the core's Latin-1
 * strings and Qt's at this border. Forms are fetched from App at each call and never kept, which
 * matters because the peak dialog deletes itself when closed. Plot calls draw through the canvas's
 * surface into its backing image, and the result reaches the screen when paint events run, for
 * example in yield. Once the program is ending, message, showBGForm, showOptForm, showSpecForm and
 * showFittingForm do nothing.
 */
#include "shell/qtdisplay.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>

#include "forms/optform.h"
#include "graphics/graph.h"
#include "shell/app.h"
#include "shell/bgform.h"
#include "shell/cntform.h"
#include "shell/dialogs.h"
#include "shell/fittingform.h"
#include "shell/latin1.h"
#include "shell/optform.h"
#include "shell/pageoutput.h"
#include "shell/peakform.h"
#include "shell/plotcanvas.h"
#include "shell/regionforms.h"
#include "shell/specform.h"
#include "shell/xpsform.h"

using corvane::Window;

void QtDisplay::setChi(int region, const std::string& text) { app.xpsForm().setChi(region, FromLatin1(text)); }

void QtDisplay::setSumCS(const std::string& text) { app.xpsForm().setSumCS(FromLatin1(text)); }

void QtDisplay::setPeakButtonCaption(int index, const std::string& caption) {
    app.xpsForm().setPeakButtonCaption(index, FromLatin1(caption));
}

void QtDisplay::setPeakButtonEnabled(int index, bool enabled) { app.xpsForm().setPeakButtonEnabled(index, enabled); }

void QtDisplay::setRegionColour(int region, corvane::RegionColour colour) {
    app.xpsForm().setRegionColour(region, colour);
}

void QtDisplay::setDescription(const std::string& text) { app.xpsForm().setDescription(FromLatin1(text)); }

std::string QtDisplay::descriptionText() { return ToLatin1(app.xpsForm().descriptionBox()->text()); }

// Once the program is ending nothing is shown again: a message box would hold it up.
void QtDisplay::message(const std::string& text) {
    if (!app.ending()) app.dialogs().message(FromLatin1(text));
}

void QtDisplay::beep() { app.dialogs().beep(); }

// Both dialogs share a base class, so the four methods below need no switch of their own. Any
// value other than RCaptionForm selects the shift dialog.
RegionDialogForm& QtDisplay::regionDialog(corvane::RegionDialog dialog) {
    if (dialog == corvane::RegionDialog::RCaptionForm) return app.rCaptionForm();
    return app.regionShiftForm();
}

void QtDisplay::showRegionDialog(corvane::RegionDialog dialog) { regionDialog(dialog).show(); }

void QtDisplay::hideRegionDialog(corvane::RegionDialog dialog) { regionDialog(dialog).hide(); }

std::string QtDisplay::regionDialogText(corvane::RegionDialog dialog) { return ToLatin1(regionDialog(dialog).text()); }

void QtDisplay::setRegionDialogText(corvane::RegionDialog dialog, const std::string& text) {
    regionDialog(dialog).setText(FromLatin1(text));
}

bool QtDisplay::ask(const std::string& text, const std::string& title) {
    return app.dialogs().ask(FromLatin1(text), FromLatin1(title));
}

void QtDisplay::showBGForm(const std::string& title) {
    // Leaves before the form is fetched, so an ending program neither shows nor retitles it.
    if (app.ending()) return;
    BGForm& form = app.bgForm();
    form.show();
    form.setWindowTitle(FromLatin1(title));
}

std::string QtDisplay::bgField(corvane::BGField field) { return ToLatin1(app.bgForm().field(field)); }

void QtDisplay::setBGField(corvane::BGField field, const std::string& text) { app.bgForm().setField(field, FromLatin1(text)); }

void QtDisplay::hideBGForm() { app.bgForm().hide(); }

void QtDisplay::showPeakForm() { app.peakForm().show(); }

void QtDisplay::setPeakCaption(const std::string& caption) { app.peakForm().setWindowTitle(FromLatin1(caption)); }

std::string QtDisplay::peakField(corvane::PeakField field) { return ToLatin1(app.peakForm().field(field)); }

// Writing a scroll bar's field moves the bar, and a changed value makes the form emit `scrolled`
// before this call returns, if the listener is connected directly.
void QtDisplay::setPeakField(corvane::PeakField field, const std::string& text) {
    app.peakForm().setField(field, FromLatin1(text));
}

corvane::ScrollRange QtDisplay::peakScrollRange(corvane::PeakField bar) { return app.peakForm().scrollRange(bar); }

void QtDisplay::setPeakScrollBound(corvane::PeakField bar, corvane::ScrollBound bound, int value) {
    app.peakForm().setScrollBound(bar, bound, value);
}

// Hiding is not closing: the form emits no `closing`, is not deleted, and its fields stay
// readable.
void QtDisplay::hidePeakForm() { app.peakForm().hide(); }

void QtDisplay::showCntForm() { app.cntForm().show(); }

void QtDisplay::setCntCaption(const std::string& caption) { app.cntForm().setWindowTitle(FromLatin1(caption)); }

std::string QtDisplay::cntField(corvane::CntField field) { return ToLatin1(app.cntForm().field(field)); }

void QtDisplay::setCntField(corvane::CntField field, const std::string& text) {
    app.cntForm().setField(field, FromLatin1(text));
}

void QtDisplay::hideCntForm() { app.cntForm().hide(); }

// Shows no window itself; the core's ShowOptions works from the model, whereas showOptForm opens
// the form.
void QtDisplay::showOptions() { corvane::ShowOptions(app.model()); }

std::string QtDisplay::optField(corvane::OptField field, int index) {
    return ToLatin1(app.optForm().field(field, index));
}

void QtDisplay::setOptField(corvane::OptField field, int index, const std::string& text) {
    app.optForm().setField(field, index, FromLatin1(text));
}

void QtDisplay::showOptForm() {
    if (app.ending()) return;
    app.optForm().show();
}

void QtDisplay::hideOptForm() { app.optForm().hide(); }

// The tail frame belongs to the peak dialog, which comes with its own window.
void QtDisplay::fillDialogLists() {
    app.bgForm().fillLists();
    // The peak form appends its types at each call, so this method is meant to run once per form.
    app.peakForm().fillLists();
    app.cntForm().fillLists();
}

void QtDisplay::showSpecForm() {
    if (!app.ending()) app.specForm().show();
}

// Fills the image with the background colour and drops any line not yet drawn; the scale set last
// stays in force.
void QtDisplay::clearPlot() { app.specForm().canvas().surface().clear(); }

void QtDisplay::setSpecTitle(const std::string& title) { app.specForm().setWindowTitle(FromLatin1(title)); }

// The surface stays open between plot calls until a paint or a resize ends it, and reopening it on
// the same image erases nothing. So plotFit and drawSelectedPeak can add to what is already there.
void QtDisplay::plotSpectrum() { corvane::PlotSpectrum(app.model(), app.specForm().canvas().surface()); }

void QtDisplay::plotFit() { corvane::PlotFit(app.model(), app.specForm().canvas().surface()); }

void QtDisplay::drawSelectedPeak() { corvane::DrawSelectedPeak(app.model(), app.specForm().canvas().surface()); }

// Disabling a window blocks all its controls. A disabled peak dialog also refuses to close, so
// work that locks it must enable it again when it ends.
void QtDisplay::setWindowEnabled(Window window, bool enabled) {
    switch (window) {
        case Window::SpecForm: app.specForm().setEnabled(enabled); break;
        case Window::XPSForm: app.xpsForm().setEnabled(enabled); break;
        case Window::FittingForm: app.fittingForm().setEnabled(enabled); break;
        case Window::BGForm: app.bgForm().setEnabled(enabled); break;
        case Window::PeakForm: app.peakForm().setEnabled(enabled); break;
        case Window::CntForm: app.cntForm().setEnabled(enabled); break;
    }
}

void QtDisplay::showFittingForm() {
    if (!app.ending()) app.fittingForm().show();
}

void QtDisplay::hideFittingForm() { app.fittingForm().hide(); }

void QtDisplay::setBusyPointer(bool busy) {
    if (busy) {
        // Qt stacks override cursors, so each call with true needs its own call with false: after
        // two true and one false the wait cursor still shows.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

// The page functions let pending events run on their way, so other handlers may have run by the
// time this returns.
void QtDisplay::outputPage(corvane::PageOutput output) {
    switch (output) {
    case corvane::PageOutput::Print: return PrintPlot(app);
    case corvane::PageOutput::PrintWithPeakTable: return PrintPlotWithPeakTable(app);
    case corvane::PageOutput::Clipboard: return CopyPlotToClipboard(app);
    }
}

// A close of the main window met here stops the work in progress at its next test, and keeps it
// stopped, whatever the work clears meanwhile.
void QtDisplay::yield() {
    // Handlers of windows that are still enabled can run in here, in the middle of the work that
    // called yield, and may change the model under it.
    QCoreApplication::processEvents();
    // Tested after the events, so that a close handled in this very call already counts.
    if (app.ending()) app.model().Run.StopFitting = corvane::True;
}
