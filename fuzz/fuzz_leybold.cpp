/*
 * Runs each input through FuzzImport with its default limit of 5000 points.
 */
#include "fuzz_import.h"
#include "files/imports.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvane::FuzzImport(corvane::ImportLeyboldText, data, size);
    return 0;
}
