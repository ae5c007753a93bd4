// A Display that does nothing but keep the background dialog's fields, the description box and
// the last message: the benchmarks time the core alone with it, and the fuzz targets run the
// readers on it.
#pragma once

#include <array>

#include "model/display.h"

class NullDisplay final : public corvane::Display {
public:
    void setChi(int, const std::string&) override {}
    void setSumCS(const std::string&) override {}
    void setPeakButtonCaption(int, const std::string&) override {}
    void setPeakButtonEnabled(int, bool) override {}
    void showPeakForm() override {}
    void setPeakCaption(const std::string&) override {}
    std::string peakField(corvane::PeakField) override { return {}; }
    void setPeakField(corvane::PeakField, const std::string&) override {}
    corvane::ScrollRange peakScrollRange(corvane::PeakField) override { return {}; }
    void setPeakScrollBound(corvane::PeakField, corvane::ScrollBound, int) override {}
    void showCntForm() override {}
    void setCntCaption(const std::string&) override {}
    std::string cntField(corvane::CntField) override { return {}; }
    void setCntField(corvane::CntField, const std::string&) override {}
    void showRegionDialog(corvane::RegionDialog) override {}
    void hideRegionDialog(corvane::RegionDialog) override {}
    std::string regionDialogText(corvane::RegionDialog) override { return {}; }
    void setRegionDialogText(corvane::RegionDialog, const std::string&) override {}
    bool ask(const std::string&, const std::string&) override { return false; }
    void showBGForm(const std::string&) override {}
    std::string bgField(corvane::BGField field) override { return fields[static_cast<int>(field)]; }
    void setBGField(corvane::BGField field, const std::string& text) override {
        fields[static_cast<int>(field)] = text;
        ++fieldWrites;
    }
    void beep() override {}
    void hidePeakForm() override {}
    void hideBGForm() override {}
    void hideCntForm() override {}
    void setRegionColour(int, corvane::RegionColour) override {}
    void setDescription(const std::string& text) override { description = text; }
    std::string descriptionText() override { return description; }
    void showOptions() override {}
    std::string optField(corvane::OptField, int) override { return {}; }
    void setOptField(corvane::OptField, int, const std::string&) override {}
    void showOptForm() override {}
    void hideOptForm() override {}
    void fillDialogLists() override {}
    void message(const std::string& text) override { lastMessage = text; }
    void showSpecForm() override {}
    void clearPlot() override {}
    void setSpecTitle(const std::string&) override {}
    void plotSpectrum() override {}
    void plotFit() override {}
    void drawSelectedPeak() override {}
    void setWindowEnabled(corvane::Window, bool) override {}
    void showFittingForm() override {}
    void hideFittingForm() override {}
    void setBusyPointer(bool) override {}
    void outputPage(corvane::PageOutput) override {}
    void yield() override {}

    int fieldWrites = 0;  // the searches write each trial into the dialog
    std::string lastMessage;  // the file targets tell a refusal from a partial success by it

private:
    std::string description;  // the description box keeps what it was given, as the real one does
    std::array<std::string, 7> fields{"", "", "None", "Shirley", "0", "3000", ""};
};
