// The options file (extension "opa", 206 bytes): the fitting options and the line shape.
#pragma once

#include <string>
#include <string_view>

#include "model/model.h"

namespace corvane {

constexpr std::size_t OptionsFileSize = 206;

// Replaces the option set with the one FileName holds and shows it in the options dialog. A
// file of 204 bytes has no line shape: UseGLSum keeps its value. A file that cannot be opened
// or is shorter shows "Error in reading file" and changes nothing. The values are taken as
// stored. Returns whether the option set was replaced.
bool ReadOptionsFile(Model& model);

// Writes the option set to FileName as it stands. On failure shows "Error in writing file" and
// leaves any previous file as it was. Returns whether the file was written.
bool SaveOptionsFile(const Model& model);

// The 206 bytes of an option set.
std::string OptionsFileImage(const FitOptions& options);
// ReadOptionsFile on the file's bytes, once read.
bool ReadOptionsBytes(Model& model, std::string_view bytes);

}  // namespace corvane
