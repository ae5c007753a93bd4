// One fuzzing input through an import, as the program would run it on a file of these bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/model.h"

namespace corvane {

using TextImport = void (*)(Model&, std::string_view);

// Aborts unless every region is one the program can work on, with at most maxPoints points where
// it holds data, and every real in the model is finite.
void FuzzImport(TextImport import, const std::uint8_t* data, std::size_t size, int maxPoints = 5000);

}  // namespace corvane
