// Any bytes loaded as region parameters onto the fitted region of a working state: refused with
// nothing changed, or loaded (all peaks, or those that fit) into a sound state.
#include <cstdlib>

#include "files/regionparams.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane;
    Model model = FuzzWorkingState();
    const std::string before = FuzzStateImage(model);
    const bool loaded = LoadRegionParameterBytes(model, std::string_view(reinterpret_cast<const char*>(data), size));
    AbortUnlessSound(model);
    const bool partly = FuzzDisplay().lastMessage == "Too many peaks";
    if (!loaded && !partly && FuzzStateImage(model) != before) std::abort();
    if (loaded && !FuzzDisplay().lastMessage.empty()) std::abort();
    return 0;
}
