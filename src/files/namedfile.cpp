/*
 * Writes bytes to disk by way of a temporary file, and reads a file whole before passing its bytes
 * on. ReplaceFile fills and closes the temporary, then renames it over the target, and
 * WriteNamedFile adds the message for the user. ReadNamedFile reports only a failed read; judging
 * the content is left to the function it is given.
 */
#include "files/namedfile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "files/textinput.h"
#include "model/display.h"

namespace corvane {

namespace {

// A file of our own beside the target: created only if no file of that name exists, so that
// nothing else is ever overwritten on the way.
std::FILE* CreateBeside(const std::string& path, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + ".saving" + std::to_string(attempt);
        if (std::FILE* file = std::fopen(temporary.c_str(), "wbx")) return file;
        std::error_code error;
        // A taken name, such as a leftover ".saving0", moves on to ".saving1"; if nothing has that
        // name, another number would not help.
        if (!std::filesystem::exists(temporary, error)) return nullptr;  // the folder refuses
    }
    return nullptr;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    std::string temporary;
    std::FILE* file = CreateBeside(path, temporary);
    if (!file) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The call stands before && so that it runs even after a failed write: buffered bytes may fail
    // only here, and the file must be closed before the rename or removal.
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    std::error_code error;
    if (written) std::filesystem::rename(temporary, path, error);
    if (!written || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

bool WriteNamedFile(const Model& model, std::string_view bytes) {
    if (ReplaceFile(model.FileName, bytes)) return true;
    model.display().message("Error in writing file");
    return false;
}

bool ReadNamedFile(Model& model, bool (*read)(Model&, std::string_view)) {
    const std::optional<std::string> bytes = ReadWholeFile(model.FileName);
    if (!bytes) {
        model.display().message("Error in reading file");
        return false;
    }
    return read(model, *bytes);
}

}  // namespace corvane
