// The program's own files, read from and written to the path in FileName. A save never risks
// the previous file: the bytes go to a new file beside the target, which replaces the target
// only once it has been written whole.
#pragma once

#include <string>
#include <string_view>

#include "model/model.h"

namespace corvane {

// False, with the target untouched and no file left behind, when any step fails.
bool ReplaceFile(const std::string& path, std::string_view bytes);

// The bytes into FileName by ReplaceFile; on failure "Error in writing file". Whether written.
bool WriteNamedFile(const Model& model, std::string_view bytes);

// The bytes of FileName handed to `read`; a file that cannot be read gives "Error in reading
// file" and false. Otherwise what `read` returns.
bool ReadNamedFile(Model& model, bool (*read)(Model&, std::string_view));

}  // namespace corvane
