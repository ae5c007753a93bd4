// Saving a file whole or not at all.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Writes the bytes into a new temporary file beside `path` and renames it over `path` once all
// of them are written. False on any failure, with the temporary file removed and whatever
// `path` held before left as it was.
bool SaveReplacing(const std::string& path, std::string_view bytes);

}  // namespace corvane
