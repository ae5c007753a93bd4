#include "fuzz_import.h"
#include "files/imports.h"

// The Kratos import has no 5000-point limit: a file may bring up to 32767 points.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvane::FuzzImport(corvane::ImportKratosText, data, size, 32767);
    return 0;
}
