// Any bytes opened as a data file over a working state: refused with nothing changed, or
// opened into a sound state that saves and opens again to the same file.
#include <cstdlib>

#include "files/datafile.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane;
    Model model = FuzzWorkingState();
    const std::string before = FuzzStateImage(model);
    const bool opened = OpenDataBytes(model, std::string_view(reinterpret_cast<const char*>(data), size));
    AbortUnlessSound(model);
    if (!opened) {
        if (FuzzStateImage(model) != before) std::abort();
        return 0;
    }
    const std::string saved = FuzzStateImage(model);
    Model again = FuzzWorkingState();
    if (!OpenDataBytes(again, saved) || FuzzStateImage(again) != saved) std::abort();
    return 0;
}
