// The region-parameter file (extension "rpa"): the background type and limits and the peaks,
// with their search limits, of one region, to apply a fit model to another spectrum.
#pragma once

#include <string>
#include <string_view>

#include "model/model.h"

namespace corvane {

// Writes the current region's model to FileName: its background fields and every peak slot in
// use that it owns, in slot order. On failure shows "Error in writing file" and leaves any
// previous file as it was. Returns whether the file was written: the caller shows "Parameter
// File saved" only then.
bool SaveRegionParameterFile(const Model& model);

// Replaces the current region's model with the one FileName holds: its peaks go to the lowest
// free slots, with their ties dropped and their search limits kept; the caption is blanked,
// the shift zeroed; then the region is recomputed and redrawn. Refused, changing nothing:
// "Error in reading file" for a file that cannot be read or does not hold together,
// "Incompatible region" for a region without data, with fewer points than the file's window or
// on which the file's background cannot be built, "Binding energy out-of-range" for limits
// beyond the region's energies. More peaks than free slots (at most 10): those that fit are
// placed, then a beep and "Too many peaks". Returns whether every peak of the file was placed.
bool LoadRegionParameterFile(Model& model);

// The file of the current region's model.
std::string RegionParameterImage(const Model& model);
// LoadRegionParameterFile on the file's bytes, once read.
bool LoadRegionParameterBytes(Model& model, std::string_view bytes);

}  // namespace corvane
