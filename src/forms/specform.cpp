#include "forms/specform.h"

#include <algorithm>

#include "files/imports.h"
#include "fitting/fitregion.h"
#include "forms/bgform.h"
#include "forms/busy.h"
#include "model/display.h"

namespace corvane {

namespace {

constexpr PullDown Data{"Data", "Data"};

constexpr MenuCommand Menu[] = {
    {&Data, "Import_Leybold", "Import (Leybold)", ImportLeyboldFile, "Import Leybold Ascii format",
     "ASCII Files (*.dat) |*.dat|"},
    {&Data, "Import_Phi", "Import (Phi)", ImportPhiFile, "Import Phi Ascii format", "ASCII Files (*.asc) |*.asc|"},
    {&Data, "Import_VAMAS", "Import (VAMAS)", ImportVAMASFile, "Import VAMAS format", "VAMAS Files (*.*) |*.*|"},
    {&Data, "ImportAsc", "Import (ASCII)", ImportAsciiFile, "Import Ascii format (BE  Intensity)",
     "ASCII Files (*.*) |*.*|"},
    {nullptr, "Background", "Background", FillBackgroundDialog},
    {nullptr, "OptimiseRegion", "Optimise Region", OptimiseRegionCommand},
};

}  // namespace

std::span<const MenuCommand> SpecFormMenu() { return Menu; }

const MenuCommand* FindMenuCommand(std::string_view name) {
    const auto found = std::find_if(std::begin(Menu), std::end(Menu), [&](const MenuCommand& c) { return c.name == name; });
    return found == std::end(Menu) ? nullptr : found;
}

void OptimiseRegionCommand(Model& model) {
    if (!ValidRegion(model.CurRegion)) return;
    const Region& region = model.Regions[model.CurRegion];
    if (!region.HasData || !region.HasBackground) return;
    model.display().hidePeakForm();
    const FittingScope fitting(model);
    FitRegion(model);
}

void ReplotRegion(Model& model) {
    if (!ValidRegion(model.CurRegion)) return;
    const Region& region = model.Regions[model.CurRegion];
    if (!region.HasData) return;
    model.display().plotSpectrum();
    if (region.HasBackground) model.display().plotFit();
}

}  // namespace corvane
