// The core's Display, writing the real windows.
#pragma once

#include "model/display.h"

// Declares the bridge between the core, which calls an abstract corvane::Display, and the Qt
// windows, which are reached through App. Control contents cross it as std::string, named by a
// field enum, so the core needs no Qt type. Long work is expected to call yield between its steps,
// which lets windows repaint and passes a close of the program on to the work as a stop request.
class App;
class RegionDialogForm;

// Keeps nothing but the App reference: what the calls read and write lives in the forms and the
// model, so no copy here can fall out of step with them.
class QtDisplay final : public corvane::Display {
public:
    explicit QtDisplay(App& app) : app(app) {}

    void setChi(int region, const std::string& text) override;
    void setSumCS(const std::string& text) override;
    void setPeakButtonCaption(int index, const std::string& caption) override;
    void setPeakButtonEnabled(int index, bool enabled) override;
    void setRegionColour(int region, corvane::RegionColour colour) override;
    void setDescription(const std::string& text) override;
    std::string descriptionText() override;
    void showOptions() override;
    std::string optField(corvane::OptField field, int index) override;
    void setOptField(corvane::OptField field, int index, const std::string& text) override;
    void showOptForm() override;
    void hideOptForm() override;
    void fillDialogLists() override;
    void message(const std::string& text) override;
    void showPeakForm() override;
    void setPeakCaption(const std::string& caption) override;
    std::string peakField(corvane::PeakField field) override;
    void setPeakField(corvane::PeakField field, const std::string& text) override;
    // Bounds are in the bar's own whole numbers, not in the units of the box: the FWHM row starts
    // with "1" in its box and its bar at 100.
    corvane::ScrollRange peakScrollRange(corvane::PeakField bar) override;
    void setPeakScrollBound(corvane::PeakField bar, corvane::ScrollBound bound, int value) override;
    void showCntForm() override;
    void setCntCaption(const std::string& caption) override;
    std::string cntField(corvane::CntField field) override;
    void setCntField(corvane::CntField field, const std::string& text) override;
    void showRegionDialog(corvane::RegionDialog dialog) override;
    void hideRegionDialog(corvane::RegionDialog dialog) override;
    std::string regionDialogText(corvane::RegionDialog dialog) override;
    void setRegionDialogText(corvane::RegionDialog dialog, const std::string& text) override;
    bool ask(const std::string& text, const std::string& title) override;
    void showBGForm(const std::string& title) override;
    std::string bgField(corvane::BGField field) override;
    void setBGField(corvane::BGField field, const std::string& text) override;
    void beep() override;
    void hidePeakForm() override;
    void hideBGForm() override;
    void hideCntForm() override;
    void showSpecForm() override;
    void clearPlot() override;
    void setSpecTitle(const std::string& title) override;
    void plotSpectrum() override;
    void plotFit() override;
    void drawSelectedPeak() override;
    void setWindowEnabled(corvane::Window window, bool enabled) override;
    void showFittingForm() override;
    void hideFittingForm() override;
    void setBusyPointer(bool busy) override;
    void outputPage(corvane::PageOutput output) override;
    // Work that wants to end early must test the model's Run.StopFitting after this call.
    void yield() override;

private:
    RegionDialogForm& regionDialog(corvane::RegionDialog dialog);

    // Not owned; the App must outlive this object.
    App& app;
};
