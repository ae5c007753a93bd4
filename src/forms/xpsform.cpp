/*
 * Turns the main window's events into calls on the model and its display. A change of region goes
 * through SelectRegion, which matches the enabled peak buttons to the new region before
 * RegionClick redraws it. The file commands run the chooser first and go on only when it returns
 * true.
 */
#include "forms/xpsform.h"

#include <filesystem>
#include <system_error>

#include "files/datafile.h"
#include "files/optionsfile.h"
#include "fitting/fitregion.h"
#include "forms/busy.h"
#include "forms/optform.h"
#include "forms/peakform.h"
#include "model/display.h"
#include "model/redraw.h"
#include "model/xps.h"

namespace corvane {

const FileRequest DataFileToOpen{FileRequest::Open, "Open file", "Data Files (*.xps) |*.xps|"};
const FileRequest DataFileToSave{FileRequest::Save, "Open file", "Data Files (*.xps) |*.xps|", "xps"};

namespace {

// Buttons are numbered in blocks of MaxPeaksPerRegion: with blocks of ten, the third peak of
// region 2 (k = 2) has button 22.
void EnablePeakButtons(Model& model, int r, bool enabled) {
    for (int k = 0; k < PeakCount(model.Regions[r]); ++k) {
        model.display().setPeakButtonEnabled(MaxPeaksPerRegion * r + k, enabled);
    }
}

bool Missing(const std::string& path) {
    std::error_code error;
    // Links are not followed, so a dangling one counts as present, as does a path whose status
    // fails for a reason other than absence; both go on to ReadOptionsFile.
    return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found;
}

}  // namespace

void InitialiseProgram(Model& model) {
    Display& ui = model.display();
    InitialiseModel(model);
    ui.fillDialogLists();
    ReadStartupOptions(model);
    ui.hideOptForm();
    ui.showSpecForm();
}

void ReadStartupOptions(Model& model) {
    model.FileName = StartupOptionsFile;
    if (!Missing(model.FileName)) ReadOptionsFile(model);
}

void SelectRegion(Model& model, int r) {
    if (!ValidRegion(r)) return;
    const int old = model.CurRegion;
    // Selecting the current region again turns its buttons off here and, if it has data, on again
    // below.
    if (ValidRegion(old) && model.Regions[old].HasBackground) EnablePeakButtons(model, old, false);
    model.CurRegion = static_cast<std::int16_t>(r);
    ColourRegionButtons(model);
    const Region& region = model.Regions[r];
    if (region.HasBackground && region.HasData) EnablePeakButtons(model, r, true);
}

void RegionClick(Model& model, int r) {
    SelectRegion(model, r);
    HideRegionDialogs(model);
    RedrawRegion(model);
}

void PeakButtonClick(Model& model, int index) { ShowPeakDialog(model, index); }

void OpenClick(Model& model, const ChooseFile& choose) {
    if (choose(DataFileToOpen) && !model.FileName.empty()) OpenDataFile(model);
}

void SaveClick(Model& model, const ChooseFile& choose) {
    if (choose(DataFileToSave) && SaveDataFile(model)) model.display().message("File saved");
}

void OptionsClick(Model& model) { ShowOptions(model); }

void OptimiseAllRegionsClick(Model& model) {
    // Named so that it lasts until the function returns and covers the whole fit.
    const FittingScope fitting(model);
    model.display().hidePeakForm();
    FitAllRegions(model);
}

}  // namespace corvane
