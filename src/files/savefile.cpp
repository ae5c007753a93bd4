/*
 * Saves by writing all bytes to a fresh sibling file, closing it and only then renaming it onto
 * the target, so a failed write never touches the target. When either step fails the sibling is
 * deleted.
 */
#include "files/savefile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace corvane {

namespace {

namespace fs = std::filesystem;

// A name beside the target that no file holds yet.
fs::path FreeTemporaryName(const fs::path& target) {
    for (int n = 0;; ++n) {
        fs::path candidate = target;
        candidate += ".tmp" + std::to_string(n);
        std::error_code ec;
        // With "a.tmp0" present, n becomes 1 and "a.tmp1" is tried.
        if (!fs::exists(candidate, ec) && !ec) return candidate;
        if (ec) return {};
    }
}

bool WriteNew(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so a full disk may show only here.
    out.close();
    return !out.fail();
}

}  // namespace

bool SaveReplacing(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    const fs::path target(path);
    const fs::path temporary = FreeTemporaryName(target);
    if (temporary.empty()) return false;
    std::error_code ec;
    if (WriteNew(temporary, bytes)) {
        fs::rename(temporary, target, ec);
        if (!ec) return true;
    }
    fs::remove(temporary, ec);
    return false;
}

}  // namespace corvane
