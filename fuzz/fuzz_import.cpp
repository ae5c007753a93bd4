#include "fuzz_import.h"

#include <cstdlib>

#include "model/consistency.h"
#include "model/xps.h"
#include "null_display.h"

namespace corvane {

void FuzzImport(TextImport import, const std::uint8_t* data, std::size_t size) {
    NullDisplay display;
    Model model(display);
    InitialiseModel(model);
    import(model, std::string_view(reinterpret_cast<const char*>(data), size));
    // Whatever the bytes, every region left holding data is one the program can work on.
    for (int r = 0; r < RegionCount; ++r) {
        const Region& region = model.Regions[r];
        if (!RegionConsistent(model, r)) std::abort();
        if (region.HasData && (region.NPoints < 1 || region.NPoints > 5000)) std::abort();
    }
}

}  // namespace corvane
