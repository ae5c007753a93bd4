// A Display that remembers every call in order and the last state of each field.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/display.h"
#include "model/model.h"

class RecordingDisplay : public corvane::Display {
public:
    void setChi(int region, const std::string& text) override {
        log("chi(" + std::to_string(region) + ")=" + text);
        if (region >= 0 && region < corvane::RegionCount) chi[region] = text;
    }
    void setSumCS(const std::string& text) override {
        log("SumCS=" + text);
        sumCS = text;
    }
    void setPeakButtonCaption(int index, const std::string& caption) override {
        log("pp(" + std::to_string(index) + ").caption=" + caption);
        if (index >= 0 && index < corvane::PeakButtonCount) peakCaption[index] = caption;
    }
    void setPeakButtonEnabled(int index, bool enabled) override {
        log("pp(" + std::to_string(index) + ").enabled=" + (enabled ? "1" : "0"));
        if (index >= 0 && index < corvane::PeakButtonCount) peakEnabled[index] = enabled;
    }
    std::string peakField(corvane::PeakField field) override {
        log("read PeakForm." + std::string(PeakFieldName(field)));
        return peakText[static_cast<int>(field)];
    }
    void setPeakField(corvane::PeakField field, const std::string& text) override {
        log("PeakForm." + std::string(PeakFieldName(field)) + "=" + text);
        peakText[static_cast<int>(field)] = text;
    }

    void showBGForm(const std::string& title) override { log("show BGForm " + title); }
    std::string bgField(corvane::BGField field) override {
        log("read BGForm." + std::string(BGFieldName(field)));
        return bgText[static_cast<int>(field)];
    }
    void setBGField(corvane::BGField field, const std::string& text) override {
        log("BGForm." + std::string(BGFieldName(field)) + "=" + text);
        bgText[static_cast<int>(field)] = text;
    }
    void beep() override {
        log("beep");
        ++beeps;
    }
    void hidePeakForm() override { log("hide PeakForm"); }
    void hideBGForm() override { log("hide BGForm"); }
    void hideCntForm() override { log("hide CntForm"); }
    void setRegionColour(int region, corvane::RegionColour colour) override {
        static const char* const names[] = {"face", "green", "yellow"};
        log("reg(" + std::to_string(region) + ")=" + names[static_cast<int>(colour)]);
        if (region >= 0 && region < corvane::RegionCount) regionColour[region] = colour;
    }
    void setDescription(const std::string& text) override {
        log("Desc=" + text);
        description = text;
    }
    std::string descriptionText() override {
        log("read Desc");
        return description;
    }
    void showOptions() override { log("ShowOptions"); }
    void message(const std::string& text) override {
        log("message " + text);
        messages.push_back(text);
    }
    void showSpecForm() override { log("show SpecForm"); }
    void clearPlot() override { log("clear plot"); }
    void setSpecTitle(const std::string& title) override { log("SpecForm.title=" + title); }
    void plotSpectrum() override { log("PlotSpectrum"); }
    void plotFit() override { log("PlotFit"); }
    void setWindowEnabled(corvane::Window window, bool enabled) override {
        static const char* const names[] = {"SpecForm", "XPSForm", "PeakForm", "CntForm", "BGForm", "FittingForm"};
        log(std::string(enabled ? "enable " : "disable ") + names[static_cast<int>(window)]);
    }
    void showFittingForm() override { log("show FittingForm"); }
    void hideFittingForm() override { log("hide FittingForm"); }
    void setBusyPointer(bool busy) override { log(busy ? "hourglass" : "arrow"); }
    void outputPage(corvane::PageOutput output) override {
        static const char* const names[] = {"print", "print with peak table", "clipboard"};
        log(std::string("page to ") + names[static_cast<int>(output)]);
    }
    void yield() override {
        log("yield");
        if (onYield) onYield();
    }

    static const char* BGFieldName(corvane::BGField field) {
        static const char* const names[] = {"LBE", "HBE", "AverPt", "BG", "ShirleySlope", "TouB1", "Area"};
        return names[static_cast<int>(field)];
    }
    static const char* PeakFieldName(corvane::PeakField field) {
        static const char* const names[] = {"ActFWHM"};
        return names[static_cast<int>(field)];
    }

    void clear() { calls.clear(); }

    std::vector<std::string> calls;
    std::array<std::string, corvane::RegionCount> chi{};
    std::string sumCS;
    std::array<std::string, corvane::PeakButtonCount> peakCaption{};
    std::array<bool, corvane::PeakButtonCount> peakEnabled{};
    std::array<std::string, 1> peakText{};  // what the peak dialog's fields hold
    std::array<std::string, 7> bgText{};  // what the background dialog's fields hold
    std::array<corvane::RegionColour, corvane::RegionCount> regionColour{};
    std::function<void()> onYield;        // what "the user" does while work yields
    std::string description;             // what the description box holds
    std::vector<std::string> messages;
    int beeps = 0;

private:
    void log(std::string call) { calls.push_back(std::move(call)); }
};

// A model started as the program starts it, writing to a recording display.
struct ModelFixture {
    RecordingDisplay display;
    corvane::Model model{display};
    ModelFixture();
};
