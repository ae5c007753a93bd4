#include "fuzz_import.h"

#include <cstdlib>

#include "model/consistency.h"
#include "model/xps.h"
#include "model_checks.h"
#include "null_display.h"

namespace corvane {

void FuzzImport(TextImport import, const std::uint8_t* data, std::size_t size, int maxPoints) {
    NullDisplay display;
    Model model(display);
    InitialiseModel(model);
    import(model, std::string_view(reinterpret_cast<const char*>(data), size));
    // Whatever the bytes, every region left holding data is one the program can work on, and
    // no region holds a value that is not finite.
    for (int r = 0; r < RegionCount; ++r) {
        const Region& region = model.Regions[r];
        if (!RegionConsistent(model, r)) std::abort();
        if (region.HasData && (region.NPoints < 2 || region.NPoints > maxPoints || !Falling(region))) std::abort();
    }
    if (!AllStoredRealsFinite(model)) std::abort();
}

}  // namespace corvane
