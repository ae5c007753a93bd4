// The data file (extension "xps"): the whole working state except the fitting options. Written
// in version 4.0; versions 4.0 and 3.0 and the oldest layout, beginning "SF", are read.
#pragma once

#include <string>
#include <string_view>

#include "model/model.h"

namespace corvane {

// The first 128 characters of the description box are saved.
constexpr std::size_t SavedDescriptionLength = 128;

// Writes the working state to FileName, with the description box's text cut to 128 characters,
// which then is the model's DataDescription. On failure shows "Error in writing file" and
// leaves the model and any previous file as they were. Returns whether the file was written:
// the caller shows "File saved" only then.
bool SaveDataFile(Model& model);

// Replaces the working state with the file FileName names, once the file has been read and
// checked whole: hides the peak, background and constraint dialogs, clears the main window,
// shows the description, recomputes the fitted regions, refreshes the main window and the total
// and redraws the file's current region. A file that is refused changes nothing: "Wrong file
// format" for one without a known header, "Error in reading file" for one that cannot be read
// or does not hold together. Returns whether the working state was replaced.
bool OpenDataFile(Model& model);

// The version 4.0 file of the working state with the given description.
std::string DataFileImage(const Model& model, const std::string& description);
// OpenDataFile on the file's bytes, once read.
bool OpenDataBytes(Model& model, std::string_view bytes);

}  // namespace corvane
