// One fuzzing input through an import, as the program would run it on a file of these bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/model.h"

namespace corvane {

using TextImport = void (*)(Model&, std::string_view);

void FuzzImport(TextImport import, const std::uint8_t* data, std::size_t size);

}  // namespace corvane
