// Reading the data file's three layouts into a staged copy of the model.
#pragma once

#include <string_view>

#include "model/model.h"

namespace corvane {

constexpr std::string_view DataFileHeader = "CORVANE 4.0";

enum class DataFileRead { Accepted, WrongFormat, Damaged };

// Reads the bytes over `staged`, a copy of the model after ResetWorkingState, and checks the
// result whole: every count and index within its table or array, every real finite, every
// region consistent. Only an accepted copy may replace the model.
DataFileRead ReadDataImage(Model& staged, std::string_view bytes);

}  // namespace corvane
