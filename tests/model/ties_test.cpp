/*
 * Checks how a changed peak parameter is carried to the peaks tied to it. Two routes are covered:
 * propagation follows the ties onward from one changed slot, while applying all constraints makes
 * a single pass over the references in slot order. The tests write ties straight into the
 * constraint blocks, set the reference's value, run one route and read the tied peaks. They also
 * cover results that cannot be stored, cycles, free slots and indices outside the tables.
 */
#include "model/ties.h"

#include <gtest/gtest.h>

#include <cmath>

#include "recording_display.h"

using namespace corvane;

namespace {

class Ties : public ::testing::Test {
protected:
    ModelFixture f;
    Model& model = f.model;

    void SetUp() override {
        // All slots are put in use because ties to free slots are skipped, which would make the
        // other tests check nothing.
        for (int p = 0; p < PeakSlotCount; ++p) {
            model.Peaks[p].InUse = True;
            model.Peaks[p].Position = static_cast<float>(280 + p);
            model.Peaks[p].RegionIndex = static_cast<std::int16_t>(p % 2);  // ties cross regions
        }
    }

    // Returns a reference into the model, so writing to the block changes the tie itself.
    ParamConstraint& block(TieParam param, int p) { return TieBlock(model, param, p); }

    // Slot q follows slot ref: value(q) = value(ref) op arg.
    void tie(TieParam param, int q, int ref, std::int16_t op, float arg) {
        // The operator codes are 0 for plus, 1 for minus, 2 for times and 3 for divide. Both ends
        // are written, because the pass over all constraints ignores a reference whose
        // HasDependants is not set.
        ParamConstraint& b = block(param, q);
        b.Linked = True;
        b.RefPeak = static_cast<std::int16_t>(ref);
        b.ArgType = op;
        b.Arg = arg;
        block(param, ref).HasDependants = True;
        block(param, ref).Dependant = static_cast<std::int16_t>(q);
    }
};

TEST_F(Ties, EachOperatorAlongAChainAcrossRegions) {
    struct Case {
        TieParam param;
        std::int16_t op;
        float arg;
        float start, first, second;  // slot 3's new value, then 7's and 2's
    };
    // Each operator is applied twice along the chain: 284 + 1.5 = 285.5, then 287; 1000 - 100 =
    // 900, then 800; 280 / 2 = 140, then 70.
    const Case cases[] = {
        {TieParam::Position, 0, 1.5f, 284, 285.5f, 287},
        {TieParam::Area, 1, 100, 1000, 900, 800},
        {TieParam::FWHM, 2, 0.5f, 2, 1, 0.5f},
        {TieParam::Position, 3, 2, 280, 140, 70},
    };
    for (const Case& c : cases) {
        SetUp();
        // Position appears in two cases, so old ties are wiped before new ones are made.
        model.Constraints = {};
        // 7 follows 3 and 2 follows 7 (slots 3 and 7 in region 1, slot 2 in region 0)
        tie(c.param, 7, 3, c.op, c.arg);
        tie(c.param, 2, 7, c.op, c.arg);
        // The member pointer lets one loop body serve the three float parameters. GL is a 16-bit
        // integer and cannot share it, so it has its own test.
        float Peak::*field = c.param == TieParam::Position ? &Peak::Position
                             : c.param == TieParam::Area   ? &Peak::Area
                                                           : &Peak::FWHM;
        model.Peaks[3].*field = c.start;
        Propagate(model, c.param, 3);
        EXPECT_FLOAT_EQ(model.Peaks[7].*field, c.first);
        EXPECT_FLOAT_EQ(model.Peaks[2].*field, c.second);
        EXPECT_FLOAT_EQ(model.Peaks[3].*field, c.start);  // the changed peak itself is not touched
    }
}

// 81 * 0.5 = 40.5 becomes 40 and 83 * 0.5 = 41.5 becomes 42, both going to the even neighbour. 110
// and -10 show that results are not clamped to 0..100.
TEST_F(Ties, GLTiesRoundHalvesToEvenAndAreNotLimited) {
    const struct {
        std::int16_t ref;
        std::int16_t op;
        float arg;
        std::int16_t expected;
    } cases[] = {{81, 2, 0.5f, 40}, {83, 2, 0.5f, 42}, {80, 0, 30, 110}, {30, 1, 40, -10}};
    for (const auto& c : cases) {
        tie(TieParam::GL, 9, 4, c.op, c.arg);
        model.Peaks[4].GL = c.ref;
        PropagateGL(model, 4);
        EXPECT_EQ(model.Peaks[9].GL, c.expected) << c.ref << " op " << c.op << " " << c.arg;
    }
}

TEST_F(Ties, ValuesWithoutAResultLeaveTheTiedPeakButStillReachItsDependants) {
    // "/" 0 from a file, an overflow, a GL beyond 16 bits, an unknown operator
    tie(TieParam::Position, 5, 1, 3, 0);
    // 6 hangs on 5, whose own division by zero gives nothing. Propagation must still go on from
    // 5's old value: 10 + 1 = 11.
    tie(TieParam::Position, 6, 5, 0, 1);
    model.Peaks[5].Position = 10;
    PropagatePosition(model, 1);
    EXPECT_EQ(model.Peaks[5].Position, 10.0f);
    EXPECT_EQ(model.Peaks[6].Position, 11.0f);  // from 5's unchanged value

    // The product 1e60 is far above the float maximum of about 3.4e38, so 5 keeps its area.
    tie(TieParam::Area, 5, 1, 2, 1e30f);
    model.Peaks[1].Area = 1e30f;
    model.Peaks[5].Area = 7;
    PropagateArea(model, 1);
    EXPECT_EQ(model.Peaks[5].Area, 7.0f);

    // 100 * 1000 = 100000 does not fit in 16 bits, whose maximum is 32767.
    tie(TieParam::GL, 5, 1, 2, 1000);
    model.Peaks[1].GL = 100;
    model.Peaks[5].GL = 33;
    PropagateGL(model, 1);
    EXPECT_EQ(model.Peaks[5].GL, 33);

    tie(TieParam::FWHM, 5, 1, 4, 1);
    tie(TieParam::FWHM, 6, 5, 2, 2);
    model.Peaks[5].FWHM = 1.25f;
    PropagateFWHM(model, 1);
    EXPECT_EQ(model.Peaks[5].FWHM, 1.25f);
    EXPECT_EQ(model.Peaks[6].FWHM, 2.5f);
}

TEST_F(Ties, CyclesFromAFileEndAndFreeSlotsAreSkipped) {
    tie(TieParam::Position, 2, 1, 0, 1);
    tie(TieParam::Position, 3, 2, 0, 1);
    tie(TieParam::Position, 1, 3, 0, 1);
    // From 0 the ring gives 2 the value 1, 3 the value 2 and 1 the value 3. It must stop there,
    // since another round would raise all three again.
    model.Peaks[1].Position = 0;
    PropagatePosition(model, 1);
    EXPECT_EQ(model.Peaks[2].Position, 1.0f);
    EXPECT_EQ(model.Peaks[3].Position, 2.0f);
    EXPECT_EQ(model.Peaks[1].Position, 3.0f);  // reached again through the cycle, once

    tie(TieParam::Area, 8, 6, 0, 5);
    model.Peaks[8].InUse = False;
    model.Peaks[8].Area = 1;
    PropagateArea(model, 6);
    EXPECT_EQ(model.Peaks[8].Area, 1.0f);
}

TEST_F(Ties, ApplyAllIsOnePassInReferenceOrder) {
    // 7 follows 3 and 2 follows 7: the ties to 7 come after those to 3, so 2 sees 7's new value
    tie(TieParam::Position, 7, 3, 0, 1);
    tie(TieParam::Position, 2, 7, 0, 1);
    model.Peaks[3].Position = 100;
    // References are taken in ascending order: 3 sets slot 7 to 101, then 7 sets slot 2 to 102.
    ApplyAllConstraints(model);
    EXPECT_EQ(model.Peaks[7].Position, 101.0f);
    EXPECT_EQ(model.Peaks[2].Position, 102.0f);

    // 3 follows 7 and 5 follows 3: 5 is applied from 3's old value, before 3 is applied
    SetUp();
    model.Constraints = {};
    tie(TieParam::Area, 3, 7, 0, 1);
    tie(TieParam::Area, 5, 3, 0, 1);
    model.Peaks[7].Area = 500;
    model.Peaks[3].Area = 10;
    // Here reference 3 comes before 7, so 5 becomes 10 + 1 = 11 and only then does 3 become 501.
    // Propagating from 7 afterwards follows the chain in tie order and brings 5 to 502.
    ApplyAllConstraints(model);
    EXPECT_EQ(model.Peaks[3].Area, 501.0f);
    EXPECT_EQ(model.Peaks[5].Area, 11.0f);
    PropagateArea(model, 7);
    EXPECT_EQ(model.Peaks[5].Area, 502.0f);

    // a reference without HasDependants set is not applied
    block(TieParam::FWHM, 7).HasDependants = False;
    // The fields in order are Linked, RefPeak, HasDependants, Dependant, ArgType, Arg, RangeOn,
    // Low and High. Applied, this tie would double slot 7's width.
    block(TieParam::FWHM, 9) = {True, 7, False, 0, 2, 2, False, 0, 0};
    model.Peaks[9].FWHM = 1;
    ApplyAllConstraints(model);
    EXPECT_EQ(model.Peaks[9].FWHM, 1.0f);
}

TEST_F(Ties, AnAreaTieChangesOnlyTheArea) {
    tie(TieParam::Area, 9, 4, 2, 0.5f);
    // Height is not rescaled along with the area, so code that needs the two to agree has to
    // recalculate it.
    model.Peaks[9].Height = 12;
    model.Peaks[4].Area = 800;
    PropagateArea(model, 4);
    EXPECT_EQ(model.Peaks[9].Area, 400.0f);
    EXPECT_EQ(model.Peaks[9].Height, 12.0f);
}

TEST_F(Ties, SlotsOutsideTheTablesAreIgnored) {
    block(TieParam::Position, 5) = {True, 77, False, 0, 0, 1, False, 0, 0};
    model.Peaks[5].Position = 3;
    // First the reference is out of range, then the tied slot; after that the starting slot of a
    // propagation and a stored RefPeak.
    ApplyPositionConstraint(model, 77, 5);
    ApplyPositionConstraint(model, 5, -1);
    PropagatePosition(model, 60);
    ApplyAllConstraints(model);
    EXPECT_EQ(model.Peaks[5].Position, 3.0f);
}

}  // namespace
