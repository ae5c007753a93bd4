#include "forms/peakform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "fitting/optimise.h"
#include "forms/busy.h"
#include "model/calintensities.h"
#include "model/constraint.h"
#include "model/floatstore.h"
#include "model/numtext.h"
#include "model/peakfuns.h"
#include "model/removal.h"
#include "model/xps.h"

namespace corvane {

namespace {

using numtext::BlankText;
using numtext::LeadingNumber;
using numtext::PlainText;

// In the order of the parameter table.
constexpr std::array<ParamControls, 4> Controls{{
    {PeakField::PosVal, PeakField::ScPos, PeakField::ChkPos},
    {PeakField::AreaVal, PeakField::ScArea, PeakField::ChkArea},
    {PeakField::FWHMVal, PeakField::ScFWHM, PeakField::ChkFWHM},
    {PeakField::GLVal, PeakField::ScGL, PeakField::ChkGL},
}};

// The dialog's own order of the parameters.
constexpr TieParam DialogOrder[] = {TieParam::Position, TieParam::FWHM, TieParam::Area, TieParam::GL};

constexpr const char* PeakTypes[] = {"s", "p", "d", "f"};

constexpr int MaxGL = 100;
constexpr float MinTL = 0.01f, MaxTL = 200;

std::string ValueText(const Peak& peak, TieParam param) {
    const float Peak::*real = FieldsOf(param).real;
    return real ? BlankText(peak.*real) : BlankText(static_cast<int>(peak.GL));
}

// A scroll-bar setting that the bar cannot take is skipped: a number beyond 16 bits, or a value
// outside the bar's present range (the toolkit would clamp it instead).
void SetBound(Display& ui, PeakField bar, ScrollBound bound, double value) {
    if (const auto v = numtext::ToInt16(value)) ui.setPeakScrollBound(bar, bound, *v);
}

void SetScrollValue(Display& ui, PeakField bar, double value) {
    const auto v = numtext::ToInt16(value);
    if (!v) return;
    const ScrollRange range = ui.peakScrollRange(bar);
    if (*v < range.minimum || *v > range.maximum) return;
    ui.setPeakField(bar, PlainText(static_cast<int>(*v)));
}

enum class Filling { Opening, Refill };

// Fills the dialog from slot p: caption, boxes, "Fix" boxes, splitting and tail, (on opening)
// the readout, the type, then the scroll bars' ranges and values, whose change handlers rewrite
// the boxes wherever a value moves.
void FillFields(Model& model, int p, Filling filling) {
    Display& ui = model.display();
    const Peak& peak = model.Peaks[p];
    const Region& region = model.Regions[model.CurRegion];
    ui.setPeakCaption("Peak " + PlainText(p));
    for (TieParam param : DialogOrder) ui.setPeakField(ControlsOf(param).box, ValueText(peak, param));
    for (TieParam param : DialogOrder) {
        const std::int16_t fixed = peak.*FieldsOf(param).fixed;
        if (fixed == 0 || fixed == 1) ui.setPeakField(ControlsOf(param).fix, fixed ? "1" : "0");
    }
    ui.setPeakField(PeakField::SplittingVal, BlankText(peak.Splitting));
    ui.setPeakField(PeakField::TSVal, BlankText(peak.TS));
    ui.setPeakField(PeakField::TLVal, BlankText(peak.TL));
    if (filling == Filling::Opening) ShowActualFWHM(model, p);
    if (peak.PeakType >= 1 && peak.PeakType <= 4) ui.setPeakField(PeakField::PeakType, PeakTypes[peak.PeakType - 1]);

    SetBound(ui, PeakField::ScPos, ScrollBound::Maximum, (static_cast<double>(region.BGHigh) - region.BGLow) * 100);
    SetBound(ui, PeakField::ScPos, ScrollBound::Minimum, 0);
    SetBound(ui, PeakField::ScFWHM, ScrollBound::Maximum, 500);
    SetBound(ui, PeakField::ScFWHM, ScrollBound::Minimum, 30);
    SetBound(ui, PeakField::ScArea, ScrollBound::Maximum, 1000);
    SetBound(ui, PeakField::ScArea, ScrollBound::Minimum, 0);
    SetBound(ui, PeakField::ScGL, ScrollBound::Maximum, MaxGL);
    SetBound(ui, PeakField::ScGL, ScrollBound::Minimum, 0);

    SetScrollValue(ui, PeakField::ScPos, (static_cast<double>(peak.Position) - region.BGLow) * 100);
    const bool narrow = filling == Filling::Opening && peak.FWHM < 0.5f;
    SetScrollValue(ui, PeakField::ScFWHM, narrow ? 50 : static_cast<double>(peak.FWHM) * 100);
    model.ScaleArea = F(peak.Area / 500.0);
    if (model.ScaleArea == 0) model.ScaleArea = 1;
    SetScrollValue(ui, PeakField::ScArea, static_cast<double>(peak.Area) / model.ScaleArea);
    if (LeadingNumber(ui.peakField(PeakField::ScArea)) == 0) SetScrollValue(ui, PeakField::ScArea, 1);
    SetScrollValue(ui, PeakField::ScGL, peak.GL);
}

// The typed value of a position, area or FWHM as the peak may take it: a float, and a width
// above 0. None otherwise.
std::optional<float> TypedReal(Display& ui, TieParam param) {
    const float v = F(LeadingNumber(ui.peakField(ControlsOf(param).box)));
    if (!std::isfinite(v) || (param == TieParam::FWHM && !(v > 0))) return std::nullopt;
    return v;
}

// The typed per cent Lorentzian: the nearest integer, within 0 to 100.
std::int16_t TypedGL(Display& ui) {
    const double gl = numtext::RoundHalfEven(LeadingNumber(ui.peakField(PeakField::GLVal)));
    return static_cast<std::int16_t>(std::clamp(gl, 0.0, static_cast<double>(MaxGL)));
}

// Stores the typed value of one parameter in the peak; a value the peak may not take leaves the
// stored one, which its box shows again, as does a per cent Lorentzian brought into range.
// Whether the peak changed.
bool TakeTypedValue(Model& model, TieParam param) {
    Display& ui = model.display();
    Peak& peak = model.Peaks[model.CurPeak];
    const PeakField box = ControlsOf(param).box;
    if (param == TieParam::GL) {
        const std::int16_t gl = TypedGL(ui);
        const bool changed = gl != peak.GL;
        peak.GL = gl;
        ui.setPeakField(box, ValueText(peak, param));
        return changed;
    }
    const std::optional<float> typed = TypedReal(ui, param);
    if (!typed) {
        ui.setPeakField(box, ValueText(peak, param));
        return false;
    }
    float& value = ParameterOf(peak, param);
    const bool changed = *typed != value;
    value = *typed;
    return changed;
}

void DeriveHeight(Model& model, Peak& peak) {
    Store(peak.Height, AreaToHeight(model, peak.Area, peak.FWHM, peak.GL, peak.PeakType, peak.TS, peak.TL));
}

float Clamped(double value, float low, float high) { return F(std::clamp(value, static_cast<double>(low), static_cast<double>(high))); }

void Replot(Model& model) {
    model.display().plotSpectrum();
    model.display().plotFit();
}

// Accept and ReDraw: the dialog into the peak, the ties applied, the dialog filled again, the
// region scored and drawn.
void StoreAndRedraw(Model& model) {
    ReadPeakDialog(model);
    ApplyAllConstraints(model);
    FillPeakDialog(model, model.CurPeak);
    CalRegionIntensities(model);
    Replot(model);
}

// The handlers' guard: false, with the dialog hidden, when CurPeak is not a peak of the current
// region in use (it was deleted, or a file replaced the peaks, while the dialog stood open).
bool PeakToEdit(Model& model) {
    if (EditablePeak(model)) return true;
    model.display().hidePeakForm();
    return false;
}

bool NewtonChosen(const Model& model) { return model.Options.UseNewtonMethod == 1.0f; }

// Cancel and the title-bar close: the peak as the dialog found it, the region recomputed and
// drawn.
void RestoreBackup(Model& model, void (*recompute)(Model&)) {
    if (!PeakToEdit(model)) return;
    model.Peaks[model.CurPeak] = model.PeakBackups[model.CurPeak];
    model.display().hidePeakForm();
    recompute(model);
    Replot(model);
}

}  // namespace

const ParamControls& ControlsOf(TieParam param) { return Controls[static_cast<std::size_t>(param)]; }

void ShowPeakDialog(Model& model, int index) {
    Display& ui = model.display();
    const int r = index >= 0 ? index / MaxPeaksPerRegion : -1;
    const int k = index - MaxPeaksPerRegion * r;
    if (r != model.CurRegion || !ValidRegion(r) || k >= PeakCount(model.Regions[r])) return ui.hidePeakForm();
    const int previous = model.CurPeak;
    model.CurPeak = model.Regions[r].PeakIndex[k];
    if (!EditablePeak(model)) {
        model.CurPeak = static_cast<std::int16_t>(previous);
        return ui.hidePeakForm();
    }
    const int p = model.CurPeak;
    if (p != previous) ui.hideCntForm();  // it edits the other peak
    model.PeakBackups[p] = model.Peaks[p];
    FillFields(model, p, Filling::Opening);
    Replot(model);
    ui.showPeakForm();
    ui.drawSelectedPeak();
}

void FillPeakDialog(Model& model, int p) {
    if (!ValidSlot(p) || !ValidRegion(model.CurRegion)) return;
    FillFields(model, p, Filling::Refill);
}

void ReadPeakDialog(Model& model) {
    if (!EditablePeak(model)) return;
    Display& ui = model.display();
    Peak& peak = model.Peaks[model.CurPeak];
    for (TieParam param : DialogOrder) TakeTypedValue(model, param);
    const float splitting = F(LeadingNumber(ui.peakField(PeakField::SplittingVal)));
    if (std::isfinite(splitting)) {
        peak.Splitting = splitting;
    } else {
        ui.setPeakField(PeakField::SplittingVal, BlankText(peak.Splitting));
    }
    peak.TS = Clamped(LeadingNumber(ui.peakField(PeakField::TSVal)), 0, 1);
    ui.setPeakField(PeakField::TSVal, BlankText(peak.TS));
    peak.TL = Clamped(LeadingNumber(ui.peakField(PeakField::TLVal)), MinTL, MaxTL);
    ui.setPeakField(PeakField::TLVal, BlankText(peak.TL));
    const std::string type = ui.peakField(PeakField::PeakType);
    for (int t = 0; t < 4; ++t) {
        if (type == PeakTypes[t]) peak.PeakType = static_cast<std::int16_t>(t + 1);
    }
    DeriveHeight(model, peak);
    for (TieParam param : DialogOrder) {
        peak.*FieldsOf(param).fixed = ui.peakField(ControlsOf(param).fix) == "1" ? 1 : 0;
    }
}

void PeakScrollChange(Model& model, PeakField bar, int value) {
    if (!ValidRegion(model.CurRegion)) return;
    Display& ui = model.display();
    switch (bar) {
        case PeakField::ScPos:
            return ui.setPeakField(PeakField::PosVal, BlankText(model.Regions[model.CurRegion].BGLow + value / 100.0));
        case PeakField::ScFWHM: return ui.setPeakField(PeakField::FWHMVal, BlankText(value / 100.0));
        case PeakField::ScArea:
            return ui.setPeakField(PeakField::AreaVal, BlankText(F(value * static_cast<double>(model.ScaleArea))));
        case PeakField::ScGL: return ui.setPeakField(PeakField::GLVal, BlankText(value));
        default: return;
    }
}

void PeakAcceptClick(Model& model) {
    if (!PeakToEdit(model)) return;
    StoreAndRedraw(model);
    model.display().hidePeakForm();
}

void PeakReDrawClick(Model& model) {
    if (!PeakToEdit(model)) return;
    StoreAndRedraw(model);
    ShowActualFWHM(model, model.CurPeak);
}

void PeakCancelClick(Model& model) { RestoreBackup(model, CalRegionIntensities); }

// The total is left as it stands: only the region's own box is written.
void PeakFormUnload(Model& model) { RestoreBackup(model, CalRegionFit); }

void DeletePeakClick(Model& model) {
    if (PeakToEdit(model)) RemovePeak(model);
}

void OptimiseParameterClick(Model& model, TieParam param) {
    if (!PeakToEdit(model)) return;
    const int p = model.CurPeak;
    Peak& peak = model.Peaks[p];
    const FittingScope fitting(model);
    // The search starts from the region's score: it must be that of the value just typed.
    if (TakeTypedValue(model, param)) {
        Propagate(model, param, p);
        if (param == TieParam::Area) DeriveHeight(model, peak);
        CalRegionIntensities(model);
    }
    switch (param) {
        case TieParam::Position: NewtonChosen(model) ? NewtonOptimisePosition(model, p) : SearchPosition(model, p); break;
        case TieParam::Area: NewtonChosen(model) ? NewtonOptimiseArea(model, p) : SearchArea(model, p); break;
        case TieParam::FWHM: NewtonChosen(model) ? NewtonOptimiseFWHM(model, p) : SearchFWHM(model, p); break;
        case TieParam::GL: SearchGL(model, p); break;
    }
    model.display().setPeakField(ControlsOf(param).box, ValueText(peak, param));
}

void OptimisePeakClick(Model& model) {
    if (!PeakToEdit(model)) return;
    const int p = model.CurPeak;
    ReadPeakDialog(model);
    const FittingScope fitting(model);
    if (NewtonChosen(model)) {
        NewtonOptimisePeak(model, p);
    } else {
        SearchPeak(model, p);
    }
    for (TieParam param : DialogOrder) model.display().setPeakField(ControlsOf(param).box, ValueText(model.Peaks[p], param));
    ShowActualFWHM(model, p);
}

void PeakConstraintsClick(Model& model, TieParam param) {
    if (PeakToEdit(model)) ShowConstraint(model, param);
}

void PeakFixClick(Model& model, TieParam param, bool fixed) {
    if (PeakToEdit(model)) model.Peaks[model.CurPeak].*FieldsOf(param).fixed = fixed ? 1 : 0;
}

void AddPeakCommand(Model& model) {
    if (!ValidRegion(model.CurRegion)) return;
    Region& region = model.Regions[model.CurRegion];
    if (!region.HasData || !region.HasBackground) return;
    Display& ui = model.display();
    // A file can bring more than ten.
    const int n = PeakCount(region);
    if (region.NPeaks >= MaxPeaksPerRegion) return ui.beep();
    const auto free = std::find_if(model.Peaks.begin(), model.Peaks.end(), [](const Peak& k) { return !k.InUse; });
    if (free == model.Peaks.end()) return ui.beep();
    const int s = static_cast<int>(free - model.Peaks.begin());
    // The constraint dialog, if shown, belongs to another peak.
    ui.hideCntForm();
    region.PeakIndex[n] = static_cast<std::int16_t>(s);
    model.CurPeak = static_cast<std::int16_t>(s);
    Peak& peak = model.Peaks[s];
    peak.InUse = True;
    const int button = MaxPeaksPerRegion * model.CurRegion + n;
    ui.setPeakButtonCaption(button, PlainText(s));
    ui.setPeakButtonEnabled(button, true);
    peak.PeakType = 1;
    peak.Splitting = 0;
    peak.RegionIndex = model.CurRegion;
    peak.Position = F((static_cast<double>(region.BGHigh) - region.BGLow) / 2 + region.BGLow);
    peak.FWHM = 1;
    peak.Height = 50;
    peak.PositionFixed = peak.FWHMFixed = peak.AreaFixed = 0;
    peak.GLFixed = 1;
    peak.TS = 0;
    peak.TL = 1;
    // The slot keeps the per cent Lorentzian it last held, within the line shapes' range.
    peak.GL = std::clamp<std::int16_t>(peak.GL, 0, MaxGL);
    Store(peak.Area, HeightToArea(model, peak.Height, peak.FWHM, peak.GL, peak.PeakType, peak.TS, peak.TL));
    AllocatePeakCurve(model, s, region.NFit);
    region.NPeaks = static_cast<std::int16_t>(n + 1);
    ShowPeakDialog(model, button);
    CalRegionIntensities(model);
    Replot(model);
}

}  // namespace corvane
