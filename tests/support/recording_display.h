// A Display that remembers every call in order and the last state of each field.
#pragma once

#include <algorithm>
#include <array>
#include <iterator>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "model/display.h"
#include "model/model.h"

// Plays the part of the program's windows for tests of the core, with no toolkit behind it. Each
// override first appends a line to calls through log, reads included, and the setters of fields
// also keep the value, so that the matching reader returns it later. A test steers the answers
// through the public members: it can fill the field arrays, set answerYes, or hang functions on
// onScroll, onYield and onShowOptions. ModelFixture ties such a display to a model.
class RecordingDisplay : public corvane::Display {
public:
    void setChi(int region, const std::string& text) override {
        log("chi(" + std::to_string(region) + ")=" + text);
        // An index out of range is still logged but not stored, so a wrong call shows in the log
        // without writing past the array.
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
    void showPeakForm() override { log("show PeakForm"); }
    void setPeakCaption(const std::string& caption) override { log("PeakForm.caption=" + caption); }
    std::string peakField(corvane::PeakField field) override {
        log("read PeakForm." + std::string(PeakFieldName(field)));
        // A scroll bar answers with its number as text, so a value clamped on the way in reads
        // back clamped.
        if (ScrollBar* bar = scrollBar(field)) return std::to_string(bar->value);
        return peakText[static_cast<int>(field)];
    }
    // A scroll bar takes its value as the toolkit's does: clamped to its range, and its change
    // handler (onScroll) run at once when the value moves.
    void setPeakField(corvane::PeakField field, const std::string& text) override {
        log("PeakForm." + std::string(PeakFieldName(field)) + "=" + text);
        // std::stoi takes the leading whole number, so "12.7" moves the bar to 12, and it throws
        // on text that does not begin with a number. The log holds the text as it was given,
        // before any clamping.
        if (ScrollBar* bar = scrollBar(field)) return moveTo(field, *bar, std::stoi(text));
        peakText[static_cast<int>(field)] = text;
    }
    corvane::ScrollRange peakScrollRange(corvane::PeakField field) override {
        log("read PeakForm." + std::string(PeakFieldName(field)) + ".range");
        const ScrollBar* bar = scrollBar(field);
        // A field without a scroll bar gets a default ScrollRange.
        return bar ? corvane::ScrollRange{bar->minimum, bar->maximum} : corvane::ScrollRange{};
    }
    void setPeakScrollBound(corvane::PeakField field, corvane::ScrollBound bound, int value) override {
        const bool max = bound == corvane::ScrollBound::Maximum;
        log("PeakForm." + std::string(PeakFieldName(field)) + (max ? ".max=" : ".min=") + std::to_string(value));
        ScrollBar* bar = scrollBar(field);
        if (!bar) return;
        // The bound just set wins and pushes the other along if they would cross. With a range of
        // 10 to 50 and the value at 30, a maximum of 5 gives the range 5 to 5, and the value
        // follows to 5.
        if (max) {
            bar->maximum = value;
            bar->minimum = std::min(bar->minimum, value);
        } else {
            bar->minimum = value;
            bar->maximum = std::max(bar->maximum, value);
        }
        // Setting the present value again clamps it to the new range; onScroll runs only if that
        // moves it.
        moveTo(field, *bar, bar->value);
    }

    void showCntForm() override { log("show CntForm"); }
    void setCntCaption(const std::string& caption) override { log("CntForm.caption=" + caption); }
    std::string cntField(corvane::CntField field) override {
        log("read CntForm." + std::string(CntFieldName(field)));
        return cntText[static_cast<int>(field)];
    }
    void setCntField(corvane::CntField field, const std::string& text) override {
        log("CntForm." + std::string(CntFieldName(field)) + "=" + text);
        cntText[static_cast<int>(field)] = text;
    }

    void showRegionDialog(corvane::RegionDialog dialog) override { log("show " + RegionDialogName(dialog)); }
    void hideRegionDialog(corvane::RegionDialog dialog) override { log("hide " + RegionDialogName(dialog)); }
    std::string regionDialogText(corvane::RegionDialog dialog) override {
        log("read " + RegionDialogName(dialog));
        return regionDialogBox[static_cast<int>(dialog)];
    }
    void setRegionDialogText(corvane::RegionDialog dialog, const std::string& text) override {
        log(RegionDialogName(dialog) + "=" + text);
        regionDialogBox[static_cast<int>(dialog)] = text;
    }
    bool ask(const std::string& text, const std::string& title) override {
        log("ask " + title + ": " + text);
        // The answer is the same for every question until the test changes answerYes.
        return answerYes;
    }
    static std::string RegionDialogName(corvane::RegionDialog dialog) {
        return dialog == corvane::RegionDialog::RCaptionForm ? "RCaptionForm.Text" : "RegionShiftForm.ShiftText";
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
        // The names are picked by the enumerator's number, so they must stay in the order of
        // RegionColour.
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
    void showOptions() override {
        log("ShowOptions");
        // Calling an empty std::function throws, so the hook is tested first.
        if (onShowOptions) onShowOptions();
    }
    std::string optField(corvane::OptField field, int index) override {
        log("read OptForm." + OptControl(field, index));
        // The index is not checked here: it must lie from 0 to LevelCount - 1, for controls
        // without a level too, since it still picks the slot.
        return optText[static_cast<int>(field)][index];
    }
    void setOptField(corvane::OptField field, int index, const std::string& text) override {
        log("OptForm." + OptControl(field, index) + "=" + text);
        optText[static_cast<int>(field)][index] = text;
    }
    void showOptForm() override { log("show OptForm"); }
    void hideOptForm() override { log("hide OptForm"); }
    void fillDialogLists() override { log("fill lists"); }
    void message(const std::string& text) override {
        log("message " + text);
        messages.push_back(text);
    }
    void showSpecForm() override { log("show SpecForm"); }
    void clearPlot() override { log("clear plot"); }
    void setSpecTitle(const std::string& title) override { log("SpecForm.title=" + title); }
    void plotSpectrum() override { log("PlotSpectrum"); }
    void plotFit() override { log("PlotFit"); }
    void drawSelectedPeak() override { log("DrawSelectedPeak"); }
    void setWindowEnabled(corvane::Window window, bool enabled) override {
        // These names follow the order of the Window enumerators, which index them.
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
        // The hook runs in the middle of the core's work, after "yield" is logged, so display
        // calls it causes come after that entry.
        if (onYield) onYield();
    }

    static const char* BGFieldName(corvane::BGField field) {
        static const char* const names[] = {"LBE", "HBE", "AverPt", "BG", "ShirleySlope", "TouB1", "Area"};
        return names[static_cast<int>(field)];
    }
    // "TolVal", or with the level's index "PosRange(0)".
    static std::string OptControl(corvane::OptField field, int index) {
        using corvane::OptField;
        static const char* const names[] = {
            "GLSum",     "GLProduct",       "TolVal",          "UseSearch",      "SearchTrial",     "PosSearchCheck",
            "PosRange",  "PosStep",         "AreaSearchCheck", "AreaRange",      "AreaStep",        "FWHMSearchCheck",
            "FWHMRange", "FWHMStep",        "UseNewton",       "NewtonTrial",    "PosNewtonCheck",  "PosDelta",
            "AreaNewtonCheck", "AreaDelta", "FWHMNewtonCheck", "FWHMDelta"};
        // This stops the build when a field is added without a name, but it checks the number of
        // names only, not their order.
        static_assert(std::size(names) == corvane::OptFieldCount);
        // The first test relies on the enumerators' order: everything up to SearchTrial has one
        // control, as do UseNewton and NewtonTrial further on. So TolVal is logged bare whatever
        // the index, while AreaStep with index 1 becomes "AreaStep(1)".
        const bool single = field <= OptField::SearchTrial || field == OptField::UseNewton || field == OptField::NewtonTrial;
        const std::string name = names[static_cast<int>(field)];
        return single ? name : name + "(" + std::to_string(index) + ")";
    }
    static const char* PeakFieldName(corvane::PeakField field) {
        static const char* const names[] = {"ActFWHM", "PosVal",  "ScPos",        "FWHMVal", "ScFWHM", "AreaVal",
                                            "ScArea",  "GLVal",   "ScGL",         "ChkPos",  "ChkFWHM", "ChkArea",
                                            "ChkGL",   "PeakType", "SplittingVal", "TSVal",   "TLVal",  "AsyFrame"};
        static_assert(std::size(names) == PeakFieldCount);
        return names[static_cast<int>(field)];
    }
    static const char* CntFieldName(corvane::CntField field) {
        static const char* const names[] = {"PrPeak", "RefPeak", "ArgType", "Arg", "Use", "Range", "Low", "High"};
        static_assert(std::size(names) == CntFieldCount);
        return names[static_cast<int>(field)];
    }

    // Only the log is emptied. Field texts, scroll bars, messages and the beep count stay, so a
    // test that counts beeps or messages must allow for earlier ones.
    void clear() { calls.clear(); }

    std::vector<std::string> calls;
    std::array<std::string, corvane::RegionCount> chi{};
    std::string sumCS;
    std::array<std::string, corvane::PeakButtonCount> peakCaption{};
    std::array<bool, corvane::PeakButtonCount> peakEnabled{};
    // The count comes from the last enumerator, so a field added after AsyFrame must take its
    // place here; CntFieldCount depends on High in the same way.
    static constexpr int PeakFieldCount = static_cast<int>(corvane::PeakField::AsyFrame) + 1;
    static constexpr int CntFieldCount = static_cast<int>(corvane::CntField::High) + 1;
    struct ScrollBar {
        // A new bar has the range 0 to 0, so a value set before the bounds is clamped away: 40
        // sent to a fresh ScPos leaves it at 0 and does not call onScroll.
        int minimum = 0, maximum = 0, value = 0;
    };
    // The slots of the four scroll bars are not written by setPeakField, which sends those values
    // to scroll instead.
    std::array<std::string, PeakFieldCount> peakText{};  // what the peak dialog's fields hold
    std::array<ScrollBar, 4> scroll{};                    // its scroll bars ScPos, ScFWHM, ScArea, ScGL
    std::function<void(corvane::PeakField, int)> onScroll;  // a scroll bar's change handler
    std::array<std::string, CntFieldCount> cntText{};      // what the constraint dialog's fields hold
    // The size matches the seven names in BGFieldName; the two must grow together.
    std::array<std::string, 7> bgText{};  // what the background dialog's fields hold
    std::array<std::string, 2> regionDialogBox{};  // the caption's and the shift's box
    bool answerYes = true;                          // the answer to the one question
    std::array<corvane::RegionColour, corvane::RegionCount> regionColour{};
    std::function<void()> onYield;        // what "the user" does while work yields
    std::function<void()> onShowOptions;  // what the shell's ShowOptions hook runs
    // What the options dialog's controls hold, by field and level index.
    std::array<std::array<std::string, corvane::LevelCount>, corvane::OptFieldCount> optText{};
    std::string description;             // what the description box holds
    std::vector<std::string> messages;
    int beeps = 0;

private:
    // The text is taken by value and moved into the list, so a line built for the call is not
    // copied again.
    void log(std::string call) { calls.push_back(std::move(call)); }

    // Returns the bar behind a field, or null for a field that is not a bar; callers use the null
    // to tell the two kinds apart. The order of the cases fixes which element of scroll belongs to
    // which field.
    ScrollBar* scrollBar(corvane::PeakField field) {
        using corvane::PeakField;
        switch (field) {
            case PeakField::ScPos: return &scroll[0];
            case PeakField::ScFWHM: return &scroll[1];
            case PeakField::ScArea: return &scroll[2];
            case PeakField::ScGL: return &scroll[3];
            default: return nullptr;
        }
    }
    void moveTo(corvane::PeakField field, ScrollBar& bar, int value) {
        // std::clamp needs minimum <= maximum, which setPeakScrollBound keeps true by moving both
        // ends.
        value = std::clamp(value, bar.minimum, bar.maximum);
        // An unchanged value does not call the handler, so a handler that writes the same value
        // back does not set off another round.
        if (value == bar.value) return;
        // The value is stored before the handler runs, so a handler that reads the bar sees the
        // new position.
        bar.value = value;
        if (onScroll) onScroll(field, value);
    }
};

// A model started as the program starts it, writing to a recording display.
struct ModelFixture {
    // The display must stay declared before the model: members are built in this order and
    // destroyed in reverse, so the display exists before the model receives it and outlives it.
    RecordingDisplay display;
    corvane::Model model{display};
    ModelFixture();
};
