/*
 * Checks the photoemission line shapes in three ways: against worked values, by properties that
 * hold for whole families of shapes, and by comparing two routes to the same number. The form of
 * the line is not an argument but a model option, so a test calls use() before it evaluates or
 * builds a shape. Conversions between area and height also depend on the current region's
 * HeightUnit, which the tests set where it matters. GoogleTest builds a new fixture, and with it a
 * new model, for each test, so these settings do not leak. The width readout is checked through
 * the text that reaches the recording display.
 */
#include "model/peakfuns.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "recording_display.h"

using namespace corvane;

namespace {

enum class Form { Sum, Product };

// Rows are filled by position, in the order of PeakFunction's arguments after the model. Type 1 is
// a single line; 2, 3 and 4 are doublets, whose second line lies at E0 + splitting.
struct ShapeCase {
    Form form;
    float x, E0, area, fwhm;
    std::int16_t gl;
    float splitting;
    std::int16_t type;
    float ts, tl;
    float expected;  // worked from the line-shape formulas, independently of this code
};

// The fixture's name hides the class under test inside the test bodies, which is why they write
// corvane::LineShape in full.
class LineShape : public ::testing::Test {
protected:
    ModelFixture f;
    // Refers into f, so f has to stay declared above it: members are initialised in order of
    // declaration.
    Model& model = f.model;

    // Call this before PeakFunction or a LineShape constructor. A shape that already exists keeps
    // the form it was built with.
    void use(Form form) { model.Options.UseGLSum = form == Form::Sum ? True : False; }
    float value(const ShapeCase& c) {
        use(c.form);
        return PeakFunction(model, c.x, c.E0, c.area, c.fwhm, c.gl, c.splitting, c.type, c.ts, c.tl);
    }
};

// The first row can be followed by hand. For GL 30 the area factor is 0.7 * 1.06446702 + 0.3 *
// 1.57079633 = 1.216366, and 1000 / 1.2 / 1.216366 gives the centre height of 685.10.
TEST_F(LineShape, ValuesMatchTheWorkedTable) {
    const ShapeCase cases[] = {
        // GL sum, s line: centre, the two sides alike without a tail
        {Form::Sum, 284.6f, 284.6f, 1000, 1.2f, 30, 0, 1, 0, 1, 685.1008911132812f},
        {Form::Sum, 285.1f, 284.6f, 1000, 1.2f, 30, 0, 1, 0, 1, 417.6459045410156f},
        {Form::Sum, 284.1f, 284.6f, 1000, 1.2f, 30, 0, 1, 0, 1, 417.6459045410156f},
        // with a tail: only the high binding-energy side gains, and the height falls with k
        {Form::Sum, 285.1f, 284.6f, 1000, 1.2f, 30, 0, 1, 0.5f, 1, 416.03546142578125f},
        {Form::Sum, 284.1f, 284.6f, 1000, 1.2f, 30, 0, 1, 0.5f, 1, 414.9563903808594f},
        {Form::Sum, 286.0f, 284.6f, 1000, 1.2f, 80, 0, 1, 0.3f, 20, 87.05010986328125f},
        {Form::Sum, 285.0f, 284.6f, 500, 0.9f, 0, 0, 1, 0, 1, 301.8225402832031f},
        {Form::Sum, 285.0f, 284.6f, 500, 0.9f, 100, 0, 1, 0, 1, 197.57431030273438f},
        // GL product, s line, both pure branches and a mixed one
        {Form::Product, 284.6f, 284.6f, 1000, 1.2f, 30, 0, 1, 0, 1, 768.8491821289062f},
        {Form::Product, 285.2f, 284.6f, 1000, 1.2f, 30, 0, 1, 0, 1, 384.4194641113281f},
        {Form::Product, 285.0f, 284.6f, 1000, 1.2f, 0, 0, 1, 0, 1, 575.3068237304688f},
        {Form::Product, 285.0f, 284.6f, 1000, 1.2f, 100, 0, 1, 0, 1, 376.8760681152344f},
        {Form::Product, 283.9f, 284.6f, 1000, 1.2f, 55, 0, 1, 0, 1, 299.4095153808594f},
        // p doublet: first line 2/3, second 1/3 of the area at E0 + splitting
        {Form::Product, 160.0f, 160.0f, 900, 1.0f, 20, 5.3f, 2, 0, 1, 558.4146118164062f},
        {Form::Product, 165.3f, 160.0f, 900, 1.0f, 20, 5.3f, 2, 0, 1, 279.2073059082031f},
        {Form::Product, 163.0f, 160.0f, 900, 1.0f, 20, 5.3f, 2, 0, 1, 0.0009158357279375196f},
        // d doublet 0.6 / 0.4
        {Form::Product, 368.2f, 368.2f, 900, 1.0f, 20, 6.0f, 3, 0, 1, 502.57318115234375f},
        {Form::Product, 374.2f, 368.2f, 900, 1.0f, 20, 6.0f, 3, 0, 1, 335.04876708984375f},
        // f doublet 4/7 / 3/7, in the sum form, the second line with a tail
        {Form::Sum, 84.0f, 84.0f, 900, 1.0f, 20, 3.67f, 4, 0, 1, 442.3753662109375f},
        {Form::Sum, 87.67f, 84.0f, 900, 1.0f, 20, 3.67f, 4, 0.2f, 2, 330.1210632324219f},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "x=" << c.x << " type=" << c.type << " GL=" << c.gl
                                        << (c.form == Form::Sum ? " sum" : " product"));
        // EXPECT_FLOAT_EQ allows four units in the last place, so the order of the float
        // operations may change a little without breaking the table.
        EXPECT_FLOAT_EQ(value(c), c.expected);
    }
}

// Valid types run from 1 to 4. Anything else, or a width that is not positive, must give exactly
// 0; the height goes as area / fwhm, so a zero width would otherwise lead to infinity or NaN.
TEST_F(LineShape, UnknownTypesAndWidthsWithoutExtentGiveZero) {
    for (Form form : {Form::Sum, Form::Product}) {
        use(form);
        for (std::int16_t type : {0, 5, -1}) {
            EXPECT_EQ(PeakFunction(model, 285, 285, 1000, 1, 30, 1, type, 0, 1), 0.0f);
            EXPECT_EQ(AreaToHeight(model, 1000, 1, 30, type, 0, 1), 0.0f);
            EXPECT_EQ(HeightToArea(model, 50, 1, 30, type, 0, 1), 0.0f);
        }
        for (float fwhm : {0.0f, -1.0f}) EXPECT_EQ(PeakFunction(model, 285, 285, 1000, fwhm, 30, 0, 1, 0.5f, 1), 0.0f);
    }
}

TEST_F(LineShape, SumFormAreaFactor) {
    // These are the areas under a Gaussian and a Lorentzian of height 1 and full width 1 at half
    // maximum: sqrt(pi / (4 ln 2)) and pi / 2. At GL 30 the tail lifts the factor from 1.216366 to
    // 1.224250, which lowers the peak for the same area.
    EXPECT_FLOAT_EQ(GLSumAreaFactor(0, 0, 1), 1.06446702f);
    EXPECT_FLOAT_EQ(GLSumAreaFactor(100, 0, 1), 1.57079633f);
    EXPECT_FLOAT_EQ(GLSumAreaFactor(30, 0.5f, 1), 1.2242496013641357f);
    // a tail of no length has no part in the area
    for (float tl : {0.0f, -2.0f}) EXPECT_FLOAT_EQ(GLSumAreaFactor(30, 0.5f, tl), GLSumAreaFactor(30, 0, 1));
}

TEST_F(LineShape, TailOnlyOnTheHighBindingEnergySide) {
    use(Form::Sum);
    const float E0 = 400;
    // The tail adds nothing at the centre itself, so the value there is just area over width over
    // area factor.
    EXPECT_FLOAT_EQ(PeakFunction(model, E0, E0, 1000, 1.5f, 40, 0, 1, 0.5f, 1), 1000 / 1.5f / GLSumAreaFactor(40, 0.5f, 1));
    // (farther out the tail falls below a float's resolution of the line)
    for (float d : {0.05f, 0.2f, 0.5f, 1.0f}) {
        EXPECT_GT(PeakFunction(model, E0 + d, E0, 1000, 1.5f, 40, 0, 1, 0.5f, 1),
                  PeakFunction(model, E0 - d, E0, 1000, 1.5f, 40, 0, 1, 0.5f, 1))
            << "d=" << d;
    }
    // no length: no tail, so the two sides agree
    EXPECT_EQ(PeakFunction(model, E0 + 1, E0, 1000, 1.5f, 40, 0, 1, 0.5f, 0),
              PeakFunction(model, E0 - 1, E0, 1000, 1.5f, 40, 0, 1, 0.5f, 0));
}

// 300.7 and 299.3 lie half of 1.4 from the centre. Floats near 300 are about 3e-5 apart, so these
// points can miss the exact half width by up to 1.5e-5, which is why the tolerance cannot be much
// tighter.
TEST_F(LineShape, ProductFormIsHalfHighAtHalfItsWidthForEveryGL) {
    use(Form::Product);
    for (std::int16_t gl = 0; gl <= 100; ++gl) {
        const float top = PeakFunction(model, 300, 300, 1000, 1.4f, gl, 0, 1, 0, 1);
        for (float x : {300.7f, 299.3f}) {
            EXPECT_NEAR(PeakFunction(model, x, 300, 1000, 1.4f, gl, 0, 1, 0, 1) / top, 0.5, 2e-5) << "GL=" << gl;
        }
    }
}

TEST_F(LineShape, ProductFormClampsGLOutsideItsTables) {
    use(Form::Product);
    for (float x : {300.0f, 300.5f, 302.0f}) {
        EXPECT_EQ(PeakFunction(model, x, 300, 1000, 1, 110, 0, 1, 0, 1), PeakFunction(model, x, 300, 1000, 1, 100, 0, 1, 0, 1));
        EXPECT_EQ(PeakFunction(model, x, 300, 1000, 1, -32768, 0, 1, 0, 1), PeakFunction(model, x, 300, 1000, 1, 0, 0, 1, 0, 1));
    }
    // A unit has to be set for the comparison to mean anything: with a unit of 0, AreaToHeight
    // returns 0 whatever the GL.
    model.Regions[0].HeightUnit = 2;
    EXPECT_EQ(AreaToHeight(model, 1000, 1, 32767, 1, 0, 1), AreaToHeight(model, 1000, 1, 100, 1, 0, 1));
    EXPECT_EQ(HeightToArea(model, 70, 1, -5, 1, 0, 1), HeightToArea(model, 70, 1, 0, 1, 0, 1));
}

TEST_F(LineShape, AreaHeightRoundTripForEveryTypeAndForm) {
    // A region other than the first, with a unit other than 1, makes the round trip fail if the
    // two directions use different regions or only one applies the unit.
    model.CurRegion = 3;
    model.Regions[3].HeightUnit = 12.5f;
    for (Form form : {Form::Sum, Form::Product}) {
        use(form);
        for (std::int16_t type = 1; type <= 4; ++type) {
            for (float area : {1.0f, 2500.0f, 123456.7f}) {
                const float h = AreaToHeight(model, area, 1.3f, 35, type, 0.4f, 3);
                // Near 1 this allows about two float steps of 1.2e-7, enough for the rounding of
                // two conversions and no more.
                EXPECT_NEAR(HeightToArea(model, h, 1.3f, 35, type, 0.4f, 3), area, area * 3e-7)
                    << "type=" << type << " area=" << area;
            }
        }
    }
}

TEST_F(LineShape, HeightIsInUnitsOfTheCurrentRegion) {
    use(Form::Sum);
    model.Regions[0].HeightUnit = 10;
    model.Regions[1].HeightUnit = 20;
    const float h0 = AreaToHeight(model, 1000, 1, 30, 1, 0, 1);
    model.CurRegion = 1;
    // The height is divided by the unit, so going from 10 to 20 halves it for the same area.
    EXPECT_FLOAT_EQ(AreaToHeight(model, 1000, 1, 30, 1, 0, 1), h0 / 2);
    // a flat window has no unit: no height rather than a division by zero
    model.Regions[1].HeightUnit = 0;
    EXPECT_EQ(AreaToHeight(model, 1000, 1, 30, 1, 0, 1), 0.0f);
    EXPECT_EQ(AreaToHeight(model, 1000, 0, 30, 1, 0, 1), 0.0f);
}

// The lines sit at 100 and 103, so 101.5 splits the scan midway between them. The ratio is only
// near 2, because each line adds a little to the other's top and the steps of 0.01 need not land
// on a maximum.
TEST_F(LineShape, PDoubletHasTwoMaximaTheFirstTwiceTheSecond) {
    use(Form::Product);
    auto at = [&](float x) { return PeakFunction(model, x, 100, 3000, 1, 30, 3, 2, 0, 1); };
    float best1 = 0, best2 = 0;
    for (float x = 98; x < 101.5f; x += 0.01f) best1 = std::max(best1, at(x));
    for (float x = 101.5f; x < 105; x += 0.01f) best2 = std::max(best2, at(x));
    EXPECT_NEAR(best1 / best2, 2.0, 0.01);
    EXPECT_GT(at(100), at(99.9f));
    EXPECT_GT(at(100), at(100.1f));
}

// Filled by position like ShapeCase, but here type and gl come before the width, and the area
// comes last.
struct GridShape {
    const char* what;
    Form form;
    std::int16_t type, gl;
    float fwhm, splitting, ts, tl, area;
};

// The loops over a block of points give every point exactly the value of the point-by-point
// form: every line form and doublet, a grid running down (as binding energies do), up, or to
// and fro (the tail's side then comes in pieces), points right on a line, and widths so narrow
// that most points lie far beyond the line's reach.
TEST_F(LineShape, ValuesOverAGridAreEachPointsValueBitForBit) {
    const GridShape shapes[] = {
        {"sum, no tail", Form::Sum, 1, 30, 1.2f, 0, 0, 1, 1000},
        {"sum, tail", Form::Sum, 1, 30, 1.2f, 0, 0.4f, 2, 1000},
        {"sum, short tail, pure Gaussian", Form::Sum, 1, 0, 0.9f, 0, 0.7f, 0.05f, 500},
        {"sum, GL beyond 100", Form::Sum, 1, 120, 1.1f, 0, 0.2f, 3, 500},
        {"sum, f doublet with tail", Form::Sum, 4, 40, 1.0f, 3.67f, 0.3f, 1.5f, 900},
        {"product, mixed", Form::Product, 1, 55, 1.2f, 0, 0, 1, 1000},
        {"product, Gaussian", Form::Product, 1, 0, 1.2f, 0, 0, 1, 1000},
        {"product, Lorentzian", Form::Product, 1, 100, 1.2f, 0, 0, 1, 1000},
        {"product, p doublet", Form::Product, 2, 20, 1.0f, 5.3f, 0, 1, 900},
        {"product, d doublet", Form::Product, 3, 80, 0.8f, 6.0f, 0, 1, 900},
        {"product, narrow", Form::Product, 1, 30, 0.02f, 0, 0, 1, 50},
        {"sum, narrow with tail", Form::Sum, 1, 10, 0.02f, 0, 0.5f, 0.5f, 50},
        {"no width", Form::Sum, 1, 30, 0, 0, 0, 1, 1000},
        {"no type", Form::Product, 7, 30, 1.2f, 0, 0, 1, 1000},
    };
    const float E0 = 284.6f;
    for (const GridShape& c : shapes) {
        SCOPED_TRACE(c.what);
        use(c.form);
        const corvane::LineShape shape(model, E0, c.area, c.fwhm, c.gl, c.splitting, c.type, c.ts, c.tl);
        // Covers an empty block, a single point, both sides of 64, and longer runs with a
        // remainder. For n = 0 the vectors' data() may be null, so Values must not touch either
        // pointer.
        for (int n : {0, 1, 5, 63, 64, 65, 130, 301}) {
            for (int order = 0; order < 3; ++order) {
                std::vector<float> x(static_cast<std::size_t>(n));
                for (int i = 0; i < n; ++i) {
                    const float down = 300 - 0.1f * static_cast<float>(i);
                    // The third order mixes the falling grid with its mirror image 269 + 0.1 * i:
                    // it starts 269, 299.9, 269.2, so neighbouring points lie on opposite sides of
                    // E0.
                    x[static_cast<std::size_t>(i)] = order == 0 ? down : order == 1 ? 270 + 0.1f * i : (i % 2 ? down : 569 - down);
                }
                // Stepping by 0.1 in float arithmetic need not hit 284.6f exactly, so one point is
                // placed on the line by hand.
                if (n > 3) x[3] = E0;
                // The filler is -1 rather than 0 so that a point Values skipped also shows up
                // where the right answer is 0, as in the rows without width or type.
                std::vector<float> v(static_cast<std::size_t>(n), -1);
                shape.Values(x.data(), v.data(), n);
                for (int i = 0; i < n; ++i) {
                    const float one = shape(x[static_cast<std::size_t>(i)]);
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(v[static_cast<std::size_t>(i)]), std::bit_cast<std::uint32_t>(one))
                        << "x=" << x[static_cast<std::size_t>(i)] << " n=" << n << " order=" << order;
                }
            }
        }
    }
}

// Shapes are the same exactly when made from the same values.
TEST_F(LineShape, ShapesCompareByTheirValues) {
    use(Form::Sum);
    const corvane::LineShape a(model, 284.6f, 1000, 1.2f, 30, 0, 1, 0.4f, 2);
    EXPECT_TRUE(a == corvane::LineShape(model, 284.6f, 1000, 1.2f, 30, 0, 1, 0.4f, 2));
    // Floats near 1000 are about 6e-5 apart, so 1000.0001f is a different value, two steps up. The
    // comparison has no tolerance.
    EXPECT_FALSE(a == corvane::LineShape(model, 284.6f, 1000.0001f, 1.2f, 30, 0, 1, 0.4f, 2));
    EXPECT_FALSE(a == corvane::LineShape(model, 284.6f, 1000, 1.2f, 30, 0, 1, 0.4f, 2.5f));
    EXPECT_FALSE(a == corvane::LineShape(model, 284.6f, 1000, 1.2f, 30, 1, 2, 0.4f, 2));
    use(Form::Product);
    // The arguments are those of a, and only the model option differs, so the form has to take
    // part in the comparison.
    EXPECT_FALSE(a == corvane::LineShape(model, 284.6f, 1000, 1.2f, 30, 0, 1, 0.4f, 2));
}

struct ReadoutCase {
    const char* what;
    Form form;
    std::int16_t type;
    float fwhm, splitting;
    const char* expected;
};

TEST_F(LineShape, ActualFWHMReadout) {
    const ReadoutCase cases[] = {
        {"s, product, no splitting", Form::Product, 1, 1.2f, 0, "1.200eV   "},
        {"s, product, a leftover splitting is no doublet", Form::Product, 1, 1.2f, 4, "1.200eV   "},
        {"s, sum form", Form::Sum, 1, 2.0f, 0, "2.000eV   "},
        // a doublet is measured across both lines: the splitting counts once
        {"p, product", Form::Product, 2, 1.0f, 3, "3.500eV   "},
        {"d, product", Form::Product, 3, 1.0f, 3, "3.818eV   "},
    };
    // One peak serves all the rows, so the loop sets its fields anew each time and nothing carries
    // over from the row before.
    Peak& peak = model.Peaks[7];
    for (const ReadoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        use(c.form);
        peak.Position = 284.5f;
        peak.Area = 1000;
        peak.FWHM = c.fwhm;
        peak.GL = c.form == Form::Sum ? 0 : 30;
        peak.PeakType = c.type;
        peak.Splitting = c.splitting;
        peak.TS = 0;
        peak.TL = 1;
        ShowActualFWHM(model, 7);
        EXPECT_EQ(f.display.peakText[static_cast<int>(PeakField::ActFWHM)], c.expected);
    }
}

}  // namespace
