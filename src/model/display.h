// The one seam between the core and the windows. The core formats every text itself; the shell
// writes it into the named control, and tests replace the shell with a recording fake.
// Texts are 8-bit Latin-1, as the model holds them; the shell converts to and from Unicode.
#pragma once

#include <string>

namespace corvane {

// The text fields of the background dialog.
enum class BGField { LBE, HBE, AverPt, BG, ShirleySlope, TouB1, Area };

class Display {
public:
    virtual ~Display() = default;

    // Main window: XPSForm.chi(region), XPSForm.SumCS and the peak buttons XPSForm.pp(index),
    // index = 10 * region + position in the region's peak list.
    virtual void setChi(int region, const std::string& text) = 0;
    virtual void setSumCS(const std::string& text) = 0;
    virtual void setPeakButtonCaption(int index, const std::string& caption) = 0;
    virtual void setPeakButtonEnabled(int index, bool enabled) = 0;

    // Peak dialog: the actual-FWHM readout PeakForm.ActFWHM.
    virtual void setActualFWHM(const std::string& text) = 0;

    // Background dialog: the text of one of its fields.
    virtual std::string bgField(BGField field) = 0;

    // Dialogs hidden by the core (a dialog that does not exist yet stays so).
    virtual void hidePeakForm() = 0;
    virtual void hideBGForm() = 0;
    virtual void hideCntForm() = 0;

    // The spectrum window: the raw data of the current region drawn anew, its background, peaks
    // and envelope drawn on top, and the full redraw, which shows and retitles the window, draws
    // both and then lets pending window events run.
    virtual void plotSpectrum() = 0;
    virtual void plotFit() = 0;
    virtual void redrawRegion() = 0;
};

}  // namespace corvane
