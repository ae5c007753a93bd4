// A region's peaks in list order, as the slots they name.
#pragma once

#include <array>

#include "model/model.h"

namespace corvane {

struct PeakList {
    std::array<int, MaxPeaksPerRegion> slot{};
    int count = 0;

    const int* begin() const { return slot.data(); }
    const int* end() const { return slot.data() + count; }
};

// Entries that cannot index the slots (from a damaged file) are left out.
inline PeakList ListedPeaks(const Region& region) {
    PeakList list;
    for (int k = 0; k < PeakCount(region); ++k) {
        const int p = region.PeakIndex[k];
        if (p >= 0 && p < PeakSlotCount) list.slot[list.count++] = p;
    }
    return list;
}

}  // namespace corvane
