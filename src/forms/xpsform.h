// What the main window does: the start-up that its creation runs, its region and peak buttons,
// and its commands "Open XPS", "Save XPS", "Options" and "Optimise All".
#pragma once

#include "forms/specform.h"
#include "model/model.h"

namespace corvane {

// The options file read at start-up, from the working directory.
constexpr const char* StartupOptionsFile = "default.opa";

// The data files that "Open XPS" and "Save XPS" ask for.
extern const FileRequest DataFileToOpen;
extern const FileRequest DataFileToSave;

// Start-up, in order: the line-shape tables, the reset, the marks and switches; the dialogs'
// fixed lists; the options read from "default.opa" and the options dialog hidden again; the
// spectrum window shown.
void InitialiseProgram(Model& model);
// "default.opa" read into the option set. A missing file is read as an empty one: every option
// stays as it is, without a message; one that cannot be read says so once.
void ReadStartupOptions(Model& model);

// Makes region r current: the old region's peak buttons off, the new one's on when it has data
// and a background.
void SelectRegion(Model& model, int r);

// A region button: region r made current, the peak, background and constraint dialogs hidden,
// the region redrawn.
void RegionClick(Model& model, int r);

// A peak button, index = 10 * region + place in its peak list: that peak in the peak dialog.
void PeakButtonClick(Model& model, int index);
// "Open XPS": the file, then OpenDataFile, which hides the region's dialogs when it replaces the
// working state (their backups belong to the one that goes). A cancel ends it silently and
// changes nothing, in the model or in the windows.
void OpenClick(Model& model, const ChooseFile& choose);
// "Save XPS": the file, proposed with the extension "xps", then SaveDataFile and "File saved"
// when it was written. A cancel ends it silently.
void SaveClick(Model& model, const ChooseFile& choose);
// "Options": ShowOptions.
void OptionsClick(Model& model);
// "Optimise All": FitAllRegions inside the fitting busy state, the peak dialog hidden first.
void OptimiseAllRegionsClick(Model& model);

}  // namespace corvane
