// The one seam between the core and the windows. The core formats every text itself; the shell
// writes it into the named control, and tests replace the shell with a recording fake.
// Texts are 8-bit Latin-1, as the model holds them; the shell converts to and from Unicode.
#pragma once

#include <string>

namespace corvane {

// The fields of each dialog that the core reads or writes: one enum per dialog, with one read
// and one write below; check and combo boxes pass as their text. A new field is a new name here.
enum class BGField { LBE, HBE, AverPt, BG, ShirleySlope, TouB1, Area };
// The peak dialog: the actual-FWHM readout, each parameter's value box and scroll bar (its value
// as an integer text), the "Fix" boxes ("1" checked, "0" clear), the peak type, splitting and
// tail, and whether the tail's frame is enabled ("1" or "0").
enum class PeakField {
    ActFWHM,
    PosVal, ScPos, FWHMVal, ScFWHM, AreaVal, ScArea, GLVal, ScGL,
    ChkPos, ChkFWHM, ChkArea, ChkGL,
    PeakType, SplittingVal, TSVal, TLVal,
    AsyFrame,
};
// The constraint dialog: the peak constrained (a label), the tie and the search range, the check
// boxes "Use" and "Range" as "1" or "0".
enum class CntField { PrPeak, RefPeak, ArgType, Arg, Use, Range, Low, High };
// The two small dialogs of a region, each with its one box: RCaptionForm.Text (the caption) and
// RegionShiftForm.ShiftText (the energy shift).
enum class RegionDialog { RCaptionForm, RegionShiftForm };

// A scroll bar's range, and which end of it is set.
struct ScrollRange {
    int minimum = 0, maximum = 0;
};
enum class ScrollBound { Minimum, Maximum };
// The options dialog. The controls of a level (its check boxes and text boxes) are read and
// written with the level's index 0 to 3, the others with 0. A check box passes its value ("0",
// "1", "2" for grey), an option button "1" when selected and "0" when clear.
enum class OptField {
    GLSum, GLProduct, TolVal,
    UseSearch, SearchTrial, PosSearchCheck, PosRange, PosStep, AreaSearchCheck, AreaRange, AreaStep,
    FWHMSearchCheck, FWHMRange, FWHMStep,
    UseNewton, NewtonTrial, PosNewtonCheck, PosDelta, AreaNewtonCheck, AreaDelta, FWHMNewtonCheck, FWHMDelta,
};
constexpr int OptFieldCount = static_cast<int>(OptField::FWHMDelta) + 1;

// The windows that long work locks, and the progress window.
enum class Window { SpecForm, XPSForm, PeakForm, CntForm, BGForm, FittingForm };

// Where the page of the current region goes: the default printer, with or without the peak
// table, or the clipboard as a picture with the table.
enum class PageOutput { Print, PrintWithPeakTable, Clipboard };

// A region button's background: the button face, light green (holds data), light yellow (current).
enum class RegionColour { ButtonFace, HasData, Current };

class Display {
public:
    virtual ~Display() = default;

    // Main window: XPSForm.chi(region), XPSForm.SumCS and the peak buttons XPSForm.pp(index),
    // index = 10 * region + position in the region's peak list.
    virtual void setChi(int region, const std::string& text) = 0;
    virtual void setSumCS(const std::string& text) = 0;
    virtual void setPeakButtonCaption(int index, const std::string& caption) = 0;
    virtual void setPeakButtonEnabled(int index, bool enabled) = 0;
    virtual void setRegionColour(int region, RegionColour colour) = 0;
    // The description box XPSForm.Desc, written and read.
    virtual void setDescription(const std::string& text) = 0;
    virtual std::string descriptionText() = 0;

    // An OK-only message box with the application's title; the beep of a refused action.
    virtual void message(const std::string& text) = 0;
    virtual void beep() = 0;

    // Peak dialog: shown, captioned; the text of its fields, read and written. A scroll bar
    // behaves as the toolkit's does: a value or a bound that moves its value runs its change
    // handler (PeakScrollChange) before the call returns, and an out-of-range value is clamped.
    virtual void showPeakForm() = 0;
    virtual void setPeakCaption(const std::string& caption) = 0;
    virtual std::string peakField(PeakField field) = 0;
    virtual void setPeakField(PeakField field, const std::string& text) = 0;
    virtual ScrollRange peakScrollRange(PeakField bar) = 0;
    virtual void setPeakScrollBound(PeakField bar, ScrollBound bound, int value) = 0;

    // Constraint dialog: shown, captioned; the text of its fields, read and written.
    virtual void showCntForm() = 0;
    virtual void setCntCaption(const std::string& caption) = 0;
    virtual std::string cntField(CntField field) = 0;
    virtual void setCntField(CntField field, const std::string& text) = 0;

    // The region-caption and region-shift dialogs: shown, hidden, the text of their box.
    virtual void showRegionDialog(RegionDialog dialog) = 0;
    virtual void hideRegionDialog(RegionDialog dialog) = 0;
    virtual std::string regionDialogText(RegionDialog dialog) = 0;
    virtual void setRegionDialogText(RegionDialog dialog, const std::string& text) = 0;
    // The one Yes/No question, with its own title: true for Yes.
    virtual bool ask(const std::string& text, const std::string& title) = 0;

    // Background dialog: shown with its title; the text of its fields, read and written.
    virtual void showBGForm(const std::string& title) = 0;
    virtual std::string bgField(BGField field) = 0;
    virtual void setBGField(BGField field, const std::string& text) = 0;

    // Options dialog: filled from the model's option set and shown (ShowOptions), which the
    // options file's reader calls; the text of its controls, read and written; the window
    // itself shown and hidden.
    virtual void showOptions() = 0;
    virtual std::string optField(OptField field, int index) = 0;
    virtual void setOptField(OptField field, int index, const std::string& text) = 0;
    virtual void showOptForm() = 0;
    virtual void hideOptForm() = 0;

    // Start-up: the fixed lists of the dialogs, filled once.
    virtual void fillDialogLists() = 0;

    // Dialogs hidden by the core.
    virtual void hidePeakForm() = 0;
    virtual void hideBGForm() = 0;
    virtual void hideCntForm() = 0;

    // The spectrum window: shown, cleared, retitled; the raw data of the current region drawn
    // anew, and its background, peaks and envelope drawn on top.
    virtual void showSpecForm() = 0;
    virtual void clearPlot() = 0;
    virtual void setSpecTitle(const std::string& title) = 0;
    virtual void plotSpectrum() = 0;
    virtual void plotFit() = 0;
    // The current peak drawn in red over the plot.
    virtual void drawSelectedPeak() = 0;

    // Busy states: whole windows enabled or disabled, the progress window, the busy pointer.
    virtual void setWindowEnabled(Window window, bool enabled) = 0;
    virtual void showFittingForm() = 0;
    virtual void hideFittingForm() = 0;
    virtual void setBusyPointer(bool busy) = 0;

    // The page of the current region printed or put on the clipboard, each with its notice or
    // canvas window shown meanwhile.
    virtual void outputPage(PageOutput output) = 0;

    // Lets pending window events run: painting, and the clicks that long work must see.
    virtual void yield() = 0;
};

}  // namespace corvane
