/*
 * Defines the spectrum window's menu bar as one table and holds the handlers that are not defined
 * elsewhere. The window reads the table through SpecFormMenu or looks a row up with
 * FindMenuCommand; the row then supplies the guard, the file to ask for and the function to run,
 * with the Model as their shared state. Redrawing the plot and the cursor readout are handled here
 * too, the readout keeping its last text in model.Run between mouse moves.
 */
#include "forms/specform.h"

#include <algorithm>
#include <cmath>

#include "files/exports.h"
#include "files/imports.h"
#include "files/regionparams.h"
#include "fitting/fitregion.h"
#include "forms/bgform.h"
#include "forms/busy.h"
#include "forms/peakform.h"
#include "forms/regionforms.h"
#include "model/display.h"
#include "model/floatstore.h"
#include "model/numtext.h"
#include "model/removal.h"

namespace corvane {

namespace {

constexpr PullDown Data{"Data", "Data"};
constexpr PullDown Parameters{"RegionParameters", "Parameters"};

// Null when CurRegion is not a valid index; the guards below test for that before they read a
// flag, so they are false when there is no region.
const Region* Current(const Model& model) {
    return ValidRegion(model.CurRegion) ? &model.Regions[model.CurRegion] : nullptr;
}
bool HasData(const Model& model) { return Current(model) && Current(model)->HasData; }
bool HasDataAndBackground(const Model& model) { return HasData(model) && Current(model)->HasBackground; }
bool HasBackground(const Model& model) { return Current(model) && Current(model)->HasBackground; }

// The five imports leave extension and cancelled null, so cancelling one says nothing.
// RegionParametersToLoad writes nullptr for its extension because the cancel message comes after
// it.
constexpr FileRequest KratosFile{FileRequest::Open, "Import Kratos Ascii format", "Kratos Files (*.des) |*.des|"};
constexpr FileRequest LeyboldFile{FileRequest::Open, "Import Leybold Ascii format", "ASCII Files (*.dat) |*.dat|"};
constexpr FileRequest PhiFile{FileRequest::Open, "Import Phi Ascii format", "ASCII Files (*.asc) |*.asc|"};
constexpr FileRequest VamasFile{FileRequest::Open, "Import VAMAS format", "VAMAS Files (*.*) |*.*|"};
constexpr FileRequest AsciiFile{FileRequest::Open, "Import Ascii format (BE  Intensity)", "ASCII Files (*.*) |*.*|"};
constexpr FileRequest SpectrumExport{FileRequest::Save, "Export Spectral and Fitted data in Ascii format",
                                     "Data Files (*.dat) |*.dat|", "dat", "Error in saving file"};
constexpr FileRequest RegionParametersToLoad{FileRequest::Open, "Load Region Parameters",
                                             "Region Parameter Files (*.rpa) |*.rpa|", nullptr, "Error in reading file"};
constexpr FileRequest RegionParametersToSave{FileRequest::Save, "Save region parameters",
                                             "Region Parameter Files (*.rpa) |*.rpa|", "rpa", "Error in saving file"};
constexpr FileRequest PeakTableExport{FileRequest::Save, "Export peak parameters", "Data Files (*.par) |*.par|", "par",
                                      "Error in saving file"};

void LoadRegionParametersCommand(Model& model) { LoadRegionParameterFile(model); }
void SaveRegionParametersCommand(Model& model) {
    if (SaveRegionParameterFile(model)) model.display().message("Parameter File saved");
}

// A table row holds a plain function taking just the Model, so each kind of output needs a
// function of its own.
void ClipboardCommand(Model& model) { model.display().outputPage(PageOutput::Clipboard); }
void PrintCommand(Model& model) { model.display().outputPage(PageOutput::Print); }
void PrintWithPeakTableCommand(Model& model) { model.display().outputPage(PageOutput::PrintWithPeakTable); }

// The order of the rows is the order of the menus. A row that stops early has a null file and a
// null guard: no dialog, no test. One with a guard but no file writes nullptr to keep the guard in
// its place. Region Caption and Region Shift have no guard, so their handlers test the region
// themselves.
constexpr MenuCommand Menu[] = {
    {&Data, "Import_Kratos", "Import (Kratos)", ImportKratosFile, &KratosFile},
    {&Data, "Import_Leybold", "Import (Leybold)", ImportLeyboldFile, &LeyboldFile},
    {&Data, "Import_Phi", "Import (Phi)", ImportPhiFile, &PhiFile},
    {&Data, "Import_VAMAS", "Import (VAMAS)", ImportVAMASFile, &VamasFile},
    {&Data, "ImportAsc", "Import (ASCII)", ImportAsciiFile, &AsciiFile},
    {&Data, "Export", "Export (Spectrum)", ExportSpectrumCommand, &SpectrumExport, HasData},
    {&Data, "ExportPeakParameters", "Export (Peak Parameters)", ExportPeakParametersCommand, &PeakTableExport,
     HasDataAndBackground},
    {&Data, "ExportClip", "Export to clipboard", ClipboardCommand},
    {&Data, "PrintG", "Print Spectrum", PrintCommand, nullptr, HasData},
    {&Data, "Printwithpeakparameters", "Print with peak parameters", PrintWithPeakTableCommand, nullptr, HasData},
    {nullptr, "Background", "Background", FillBackgroundDialog, nullptr, HasData},
    {nullptr, "AddPeak", "Add Peak", AddPeakCommand, nullptr, HasDataAndBackground},
    {&Parameters, "RegionCaption", "Region Caption", RegionCaptionCommand},
    {&Parameters, "LoadRegionParameters", "Load Region Parameters", LoadRegionParametersCommand,
     &RegionParametersToLoad},
    {&Parameters, "SaveRegionParameters", "Save Region Parameters", SaveRegionParametersCommand,
     &RegionParametersToSave, HasBackground},
    {&Parameters, "ClearParameters", "Clear Parameters", ClearRegionParameters},
    {&Parameters, "Delete_Region", "Delete Region", DeleteRegionCommand},
    {&Parameters, "RegionShift", "Region Shift", RegionShiftCommand},
    {nullptr, "OptimiseRegion", "Optimise Region", OptimiseRegionCommand, nullptr, HasDataAndBackground},
    {nullptr, "ReDisplay", "ReDisplay", ReplotRegion, nullptr, HasData},
};

// The old readout wiped by at least this many blanks, and by as many as cover it.
constexpr std::size_t ReadoutBlanks = 25;
// Also bounds the value before it is converted to an integer, which would be undefined for a
// double too large for size_t.
constexpr double MostReadoutBlanks = 400;

// Divides the old text's width by that of one blank, rounds up and adds one. With widths 120 and 4
// that gives 30 + 1 = 31 blanks; with 60 and 4 it gives 16, so the minimum of 25 applies. A blank
// of zero width makes the quotient infinite or NaN, and the minimum is used.
std::string ReadoutWipe(Surface& s, const std::string& last) {
    std::size_t n = ReadoutBlanks;
    const double blanks = s.textWidth(last) / s.textWidth(" ");
    if (std::isfinite(blanks)) {
        n = std::max(n, static_cast<std::size_t>(std::ceil(std::min(blanks, MostReadoutBlanks))) + 1);
    }
    return std::string(n, ' ');
}

}  // namespace

std::span<const MenuCommand> SpecFormMenu() { return Menu; }

// The match is exact, case included, and the result points into the static table, so it stays
// valid.
const MenuCommand* FindMenuCommand(std::string_view name) {
    const auto found = std::find_if(std::begin(Menu), std::end(Menu), [&](const MenuCommand& c) { return c.name == name; });
    return found == std::end(Menu) ? nullptr : found;
}

void ExportSpectrumCommand(Model& model) {
    if (ExportSpectrumFile(model)) model.display().message("Data file exported");
}

void ExportPeakParametersCommand(Model& model) {
    if (ExportPeakParameterFile(model)) model.display().message("Data file exported");
}

void OptimiseRegionCommand(Model& model) {
    if (!ValidRegion(model.CurRegion)) return;
    const Region& region = model.Regions[model.CurRegion];
    // The same condition as the menu row's guard, tested again for callers that do not come
    // through the menu.
    if (!region.HasData || !region.HasBackground) return;
    model.display().hidePeakForm();
    // Has to be a named object: it lasts until the function returns and so spans FitRegion,
    // whereas an unnamed temporary would end before the fit began.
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

void DeleteRegionCommand(Model& model) {
    const char* question = "All information in this region data will be deleted! Continue?";
    if (model.display().ask(question, "!! WARNING !!")) RemoveRegion(model);
}

// Wipes the old readout, then writes the new one from the same anchor, which is why the position
// is set twice. ReadoutText must be replaced last, since ReadoutWipe measures the text still on
// the plot. Opaque printing is what lets blanks cover old characters, and it is switched off again
// afterwards.
void SpecFormMouseMove(Model& model, Surface& s, double x, double y) {
    RunState& run = model.Run;
    using numtext::BlankText;
    const std::string readout = "X:" + BlankText(F(x)) + " / Y:" + BlankText(F(y)) + " ";
    s.setOpaque(true);
    s.setTextPosition(run.ReadoutX, run.ReadoutY);
    s.print(ReadoutWipe(s, run.ReadoutText));
    s.setTextPosition(run.ReadoutX, run.ReadoutY);
    s.print(readout);
    s.setOpaque(false);
    run.ReadoutText = readout;
}

}  // namespace corvane
