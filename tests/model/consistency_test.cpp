/*
 * Checks RegionConsistent against one sound region that is broken in one way at a time. The sound
 * model is built and asserted first, then copied, and each table entry damages a restored copy, so
 * a failure points to the named fault and not to leftovers of an earlier one. Region numbers
 * outside the model are tried last.
 */
#include "model/consistency.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/xps.h"
#include "recording_display.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

TEST(RegionConsistent, TableOfBrokenRegions) {
    ModelFixture f;
    Model& model = f.model;
    // region 2: five raw points, a four-point window, peaks in slots 8 and 3
    AllocateRegionArrays(model, 2, 5);
    Region& region = model.Regions[2];
    region.HasData = region.HasBackground = True;
    region.NPoints = 5;
    // One point fewer than the raw data, so window and raw count are told apart. Points count from
    // 1, so a window of 4 reads element 4, and a curve resized to 4 elements (0 to 3) is already
    // too short.
    region.NFit = 4;
    for (int p : {8, 3}) PutPeak(model, 2, p, 0, 100, 1);
    const Model good = model;
    ASSERT_TRUE(RegionConsistent(model, 2));
    EXPECT_TRUE(RegionConsistent(model, 0));  // an empty slot is sound

    const struct {
        const char* what;
        std::function<void(Model&)> damage;
    } cases[] = {
        {"more than ten peaks", [](Model& m) { m.Regions[2].NPeaks = 11; }},
        {"a negative peak count", [](Model& m) { m.Regions[2].NPeaks = -1; }},
        {"a listed slot beyond 50", [](Model& m) { m.Regions[2].PeakIndex[1] = 51; }},
        {"a negative listed slot", [](Model& m) { m.Regions[2].PeakIndex[0] = -4; }},
        {"a slot listed twice", [](Model& m) { m.Regions[2].PeakIndex[1] = 8; }},
        {"a listed slot that is free", [](Model& m) { m.Peaks[3].InUse = False; }},
        {"a listed slot marked used but not -1", [](Model& m) { m.Peaks[3].InUse = 1; }},
        {"a listed slot of another region", [](Model& m) { m.Peaks[8].RegionIndex = 4; }},
        {"no fit points", [](Model& m) { m.Regions[2].NFit = 0; }},
        {"a window beyond the fit arrays", [](Model& m) { m.Regions[2].NFit = 6; }},
        {"a fit array shorter than the window", [](Model& m) { m.Regions[2].Residual.resize(3); }},
        {"a curve shorter than the window", [](Model& m) { m.Peaks[3].Curve.resize(4); }},
        {"more raw points than the arrays hold", [](Model& m) { m.Regions[2].NPoints = 6; }},
        {"a negative raw point count", [](Model& m) { m.Regions[2].NPoints = -2; }},
        {"peaks without a background and no window", [](Model& m) {
             // The two listed peaks still need a window, so clearing the background flag does not
             // excuse NFit = 0.
             m.Regions[2].HasBackground = False;
             m.Regions[2].NFit = 0;
         }},
    };
    for (const auto& c : cases) {
        model = good;
        c.damage(model);
        EXPECT_FALSE(RegionConsistent(model, 2)) << c.what;
    }
    // The model here is undamaged, so only the region number can cause the refusal.
    EXPECT_FALSE(RegionConsistent(good, 10));
    EXPECT_FALSE(RegionConsistent(good, -1));
}

}  // namespace
