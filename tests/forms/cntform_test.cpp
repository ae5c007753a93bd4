#include "forms/cntform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/constraint.h"
#include "recording_display.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

class ConstraintOK : public ::testing::Test {
protected:
    ModelFixture f;
    Model& model = f.model;

    // Slots 2 and 4 are peaks of region 1, which holds data and a background; slot 2 is current.
    void SetUp() override {
        model.Regions[0].HasData = model.Regions[0].HasBackground = True;
        for (int p : {2, 4}) PutPeak(model, 0, p, 285, 100, 1);
        model.CurPeak = 2;
    }

    void typeTie(const char* ref) {
        f.display.cntText[static_cast<int>(CntField::RefPeak)] = ref;
        f.display.cntText[static_cast<int>(CntField::ArgType)] = "+";
        f.display.cntText[static_cast<int>(CntField::Arg)] = "0.1";
        f.display.cntText[static_cast<int>(CntField::Use)] = "1";
        f.display.cntText[static_cast<int>(CntField::Range)] = "0";
    }
};

TEST_F(ConstraintOK, AcceptsTheParameterLastShown) {
    ShowFWHMConstraint(model);
    typeTie("4");
    CntOKClick(model);
    EXPECT_EQ(TieBlock(model, TieParam::FWHM, 2).Linked, True);
    EXPECT_EQ(TieBlock(model, TieParam::Position, 2).Linked, False);
    EXPECT_EQ(f.display.calls.back(), "hide CntForm");

    model.Run.CntParam = 7;  // no parameter: nothing
    f.display.clear();
    CntOKClick(model);
    EXPECT_TRUE(f.display.calls.empty());
}

// A peak deleted, or of a region no longer current, while the dialog stood open: its slot gets
// no tie, and the dialog is hidden.
TEST_F(ConstraintOK, APeakThatIsGoneOnlyHidesTheDialog) {
    for (bool freed : {true, false}) {
        SCOPED_TRACE(freed ? "slot freed" : "another region current");
        model.Peaks[2].InUse = freed ? False : True;
        model.CurRegion = freed ? 0 : 1;
        ShowAreaConstraint(model);
        typeTie("4");
        f.display.clear();
        CntOKClick(model);
        EXPECT_EQ(f.display.calls, std::vector<std::string>{"hide CntForm"});
        EXPECT_EQ(TieBlock(model, TieParam::Area, 2).Linked, False);
        EXPECT_EQ(TieBlock(model, TieParam::Area, 4).HasDependants, False);
    }
}

}  // namespace
