/*
 * Drives the constraint dialog without a window: the tests write texts into the recording
 * display's boxes, call AcceptConstraint or ShowConstraint for the current peak, and read back the
 * tie block, the recorded calls and the messages. Accepting works in two stages, first the
 * reference and operator, then the range, so a refused range can follow a tie that is already
 * stored. Ties are kept per parameter and per peak slot, and a reference also carries a note of
 * its dependants. The later tests cover the cycle walk, that note, and how showing the dialog
 * changes stored limits.
 */
#include "model/constraint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recording_display.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

// Gives each test a fresh model with five used slots. The gaps matter: slots 0 and 10 exist but
// are free, which the refusal cases rely on.
class ConstraintDialog : public ::testing::Test {
protected:
    ModelFixture f;
    Model& model = f.model;

    // Region 1 holds 280 to 295 eV and the peaks in slots 2, 3, 4, 6 and 8; slot 2 is current.
    void SetUp() override {
        Region& g = model.Regions[0];
        g.HasData = g.HasBackground = True;
        g.XMin = 280;
        g.XMax = 295;
        for (int p : {2, 3, 4, 6, 8}) PutPeak(model, 0, p, 285, 100, 1);
        model.CurPeak = 2;
    }

    // Only fills the boxes; nothing is read until AcceptConstraint runs. The texts stay until
    // overwritten, so a test can switch CurPeak and accept the same entry for another peak.
    void dialog(const std::string& ref, const std::string& op, const std::string& arg, bool use, bool range = false,
                const std::string& low = "", const std::string& high = "") {
        auto& box = f.display.cntText;
        box[static_cast<int>(CntField::RefPeak)] = ref;
        box[static_cast<int>(CntField::ArgType)] = op;
        box[static_cast<int>(CntField::Arg)] = arg;
        box[static_cast<int>(CntField::Use)] = use ? "1" : "0";
        box[static_cast<int>(CntField::Range)] = range ? "1" : "0";
        box[static_cast<int>(CntField::Low)] = low;
        box[static_cast<int>(CntField::High)] = high;
    }

    // Ties peak q to ref directly in the blocks, past all checks of the dialog, so it can build
    // cycles and ties between free slots. It sets HasDependants on the reference but not
    // Dependant, and ref must be a real slot because its block is written.
    void tie(TieParam param, int q, int ref) {
        TieBlock(model, param, q).Linked = True;
        TieBlock(model, param, q).RefPeak = static_cast<std::int16_t>(ref);
        TieBlock(model, param, ref).HasDependants = True;
    }

    std::string text(CntField field) const { return f.display.cntText[static_cast<int>(field)]; }
    // Demands exactly one hide, so the recorded calls have to be cleared before an entry is
    // accepted if an earlier one has already hidden the form.
    bool hidden() const {
        return std::count(f.display.calls.begin(), f.display.calls.end(), "hide CntForm") == 1;
    }
};

// What "OK" stores, or the message it gives, for each kind of entry.
TEST_F(ConstraintDialog, AcceptStoresTheTieOrRefusesIt) {
    // The operators + - * / are stored as 0 to 3. References round half to even, so 3.5 gives 4
    // and 2.5 gives 2. 65539 is 65536 + 3 and would become slot 3 if cut to 16 bits before the
    // check. 1e-50 is not zero as a double but is zero as a float, so the zero test has to see the
    // narrowed value.
    const struct {
        const char* what;
        TieParam param;
        const char *ref, *op, *arg;
        bool use, range;
        const char *low, *high;
        const char* message;  // none: accepted
        bool linked;
        int refPeak, argType;
        float operand;
    } cases[] = {
        {"+ a constant", TieParam::Position, "4", "+", "1.5", true, false, "", "", nullptr, true, 4, 0, 1.5f},
        {"- a constant", TieParam::Position, "4", "-", "2", true, false, "", "", nullptr, true, 4, 1, 2},
        {"* a factor", TieParam::Area, "4", "*", "0.5", true, false, "", "", nullptr, true, 4, 2, 0.5f},
        {"/ a divisor", TieParam::FWHM, "4", "/", "3", true, false, "", "", nullptr, true, 4, 3, 3},
        {"%GL + a constant", TieParam::GL, "6", "+", "10", true, false, "", "", nullptr, true, 6, 0, 10},
        {"a reference rounded up from 3.5", TieParam::Position, "3.5", "+", "0", true, false, "", "", nullptr, true, 4,
         0, 0},
        {"an operator that is none of the four is +", TieParam::Position, "4", "x", "7", true, false, "", "", nullptr,
         true, 4, 0, 7},
        {"the peak itself", TieParam::Position, "2", "+", "0", true, false, "", "", "Wrong Reference Peak", false, 0, 0,
         0},
        {"2.5 rounds to the even 2, the peak itself", TieParam::Position, "2.5", "+", "0", true, false, "", "",
         "Wrong Reference Peak", false, 0, 0, 0},
        {"a free slot", TieParam::Position, "10", "+", "0", true, false, "", "", "Wrong Reference Peak", false, 0, 0, 0},
        {"no slot", TieParam::Position, "60", "+", "0", true, false, "", "", "Wrong Reference Peak", false, 0, 0, 0},
        {"65539 is no slot, not slot 3", TieParam::Position, "65539", "+", "0", true, false, "", "",
         "Wrong Reference Peak", false, 0, 0, 0},
        {"a negative slot", TieParam::Position, "-1", "+", "0", true, false, "", "", "Wrong Reference Peak", false, 0, 0,
         0},
        {"no number is slot 0, a free slot", TieParam::Position, "abc", "+", "0", true, false, "", "",
         "Wrong Reference Peak", false, 0, 0, 0},
        {"* 0", TieParam::Area, "4", "*", "0", true, false, "", "", "*0 or /0 not allowed", false, 0, 0, 0},
        {"/ an operand too small for a float", TieParam::Area, "4", "/", "1e-50", true, false, "", "",
         "*0 or /0 not allowed", false, 0, 0, 0},
        {"* 0 not in use is stored", TieParam::Area, "4", "*", "0", false, false, "", "", nullptr, false, 4, 2, 0},
        {"Use and Range clear: stored all the same", TieParam::FWHM, "6", "-", "0.25", false, false, "", "", nullptr,
         false, 6, 1, 0.25f},
        {"a range the wrong way round, after the tie", TieParam::Position, "4", "+", "1", true, true, "290", "280",
         "Range Invalid", true, 4, 0, 1},
        {"a position limit within a thousandth of an eV", TieParam::Position, "4", "+", "0", false, true, "280",
         "295.0005", nullptr, false, 4, 0, 0},
        {"a high position limit beyond the data", TieParam::Position, "4", "+", "0", false, true, "281", "295.01",
         "High BE value out of range", false, 4, 0, 0},
        {"a low position limit beyond the data", TieParam::Position, "4", "+", "0", false, true, "279.99", "290",
         "Low BE value out of range", false, 4, 0, 0},
        {"a negative area limit", TieParam::Area, "4", "+", "0", false, true, "-1", "10", "Negative range value", false,
         4, 0, 0},
        {"a negative high FWHM limit", TieParam::FWHM, "4", "+", "0", false, true, "-3", "-2", "Negative range value",
         false, 4, 0, 0},
        {"a %GL limit above 100", TieParam::GL, "4", "+", "0", false, true, "0", "101", "Out of Range", false, 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties every block, so the zeros expected after a refused reference or operand show
        // that nothing was stored, not that an older value was overwritten.
        model.Constraints = {};
        f.display.clear();
        f.display.messages.clear();
        dialog(c.ref, c.op, c.arg, c.use, c.range, c.low, c.high);
        const bool accepted = AcceptConstraint(model, c.param);
        const ParamConstraint& b = TieBlock(model, c.param, 2);
        EXPECT_EQ(accepted, c.message == nullptr);
        // A refusal leaves the form open so that the entry can be corrected.
        EXPECT_EQ(hidden(), accepted);
        if (c.message) {
            // One message per attempt, even where both limits are bad, as with the FWHM limits -3
            // and -2.
            EXPECT_EQ(f.display.messages, std::vector<std::string>{c.message});
        } else {
            EXPECT_TRUE(f.display.messages.empty());
        }
        EXPECT_EQ(b.Linked, c.linked ? True : False);
        EXPECT_EQ(b.RefPeak, c.refPeak);
        EXPECT_EQ(b.ArgType, c.argType);
        EXPECT_EQ(b.Arg, c.operand);
        // A refused range leaves the limits off even when the tie before it went in.
        EXPECT_EQ(b.RangeOn, accepted && c.range ? True : False);
        if (b.RangeOn) {
            // Limits are stored as typed, narrowed to float: 295.0005 passes the tolerance and is
            // not pulled back to 295.
            EXPECT_EQ(b.Low, static_cast<float>(std::stod(c.low)));
            EXPECT_EQ(b.High, static_cast<float>(std::stod(c.high)));
        }
        // a tie in use marks its reference; the other blocks stay untouched
        EXPECT_EQ(TieBlock(model, c.param, c.refPeak).HasDependants, c.linked ? True : False);
        // RefPeak is a good witness here: an accepted entry stores it even with Use clear, so a
        // write to the wrong parameter's block would show.
        for (const ParamFields& other : ParamTable) {
            if (other.param != c.param) {
                EXPECT_EQ(TieBlock(model, other.param, 2).RefPeak, 0);
            }
        }
    }
}

// A refused range keeps the limits stored before, and leaves them in force as they were.
TEST_F(ConstraintDialog, ARefusedRangeKeepsTheStoredLimits) {
    // A reference into the model, so the checks below read what AcceptConstraint left there.
    ParamConstraint& b = TieBlock(model, TieParam::GL, 2);
    b.RangeOn = True;
    b.Low = 10;
    b.High = 20;
    // Reference 0 is a free slot, but with Use clear it is not checked, so the entry gets as far
    // as the range, where -5 is refused.
    dialog("0", "+", "0", false, true, "-5", "50");
    EXPECT_FALSE(AcceptConstraint(model, TieParam::GL));
    EXPECT_EQ(b.RangeOn, True);
    EXPECT_EQ(b.Low, 10.0f);
    EXPECT_EQ(b.High, 20.0f);
    // Range clear switches the limits off and keeps their values
    dialog("0", "+", "0", false, false, "1", "2");
    EXPECT_TRUE(AcceptConstraint(model, TieParam::GL));
    EXPECT_EQ(b.RangeOn, False);
    EXPECT_EQ(b.Low, 10.0f);
    EXPECT_EQ(b.High, 20.0f);
}

TEST_F(ConstraintDialog, CyclesAreRefusedAlongTheWholeChain) {
    // Peak 4 already follows 2, so tying 2 to 4 would close the loop at once. The second attempt
    // closes it one step further away: 2 to 6 to 4 to 2.
    tie(TieParam::Area, 4, 2);
    dialog("4", "+", "0", true);
    EXPECT_FALSE(AcceptConstraint(model, TieParam::Area));
    EXPECT_EQ(f.display.messages.back(), "Circular Reference");
    tie(TieParam::Area, 6, 4);
    dialog("6", "+", "0", true);
    EXPECT_FALSE(AcceptConstraint(model, TieParam::Area));
    // Messages pile up within this test, so two means one for each refusal.
    EXPECT_EQ(f.display.messages.size(), 2u);
    // another block has no cycle
    EXPECT_TRUE(AcceptConstraint(model, TieParam::Position));
    // The same entry is fine for peak 8: the chain 8, 6, 4, 2 ends at 2, which both refusals left
    // untied.
    model.CurPeak = 8;
    EXPECT_TRUE(AcceptConstraint(model, TieParam::Area));
    EXPECT_EQ(TieBlock(model, TieParam::Area, 8).Linked, True);
}

// Ties from a file are not checked: the walk must end all the same.
TEST_F(ConstraintDialog, TheCycleTestEndsOnTiesFromAFile) {
    tie(TieParam::FWHM, 10, 11);
    tie(TieParam::FWHM, 11, 10);  // a cycle that avoids slot 2
    tie(TieParam::FWHM, 6, 10);
    // The walk runs 6, 10, 11, 10 and so on without meeting 2, so looking for the starting peak
    // alone would not end it.
    EXPECT_TRUE(IsCircularFWHM(model, 2, 6));  // going round the cycle: circular
    // Set by hand because tie() would also write the block of slot 99. The walk has to test a
    // reference before it uses it as an index; one that is no slot ends the chain without a cycle.
    TieBlock(model, TieParam::GL, 6).Linked = True;
    TieBlock(model, TieParam::GL, 6).RefPeak = 99;  // no slot
    EXPECT_FALSE(IsCircularGL(model, 2, 6));
    TieBlock(model, TieParam::GL, 6).RefPeak = -32768;
    EXPECT_FALSE(IsCircularGL(model, 2, 6));
    tie(TieParam::Position, 8, 4);
    tie(TieParam::Position, 4, 2);
    EXPECT_TRUE(IsCircularPosition(model, 2, 8));
    // The chain 8, 4, 2 exists for the position only, so each parameter's test must follow its own
    // blocks.
    EXPECT_FALSE(IsCircularArea(model, 2, 8));
}

// HasDependants and Dependant let a reference find the peaks tied to it. Dependant holds a single
// slot, so with several dependants it names just one of them.
TEST_F(ConstraintDialog, TheReferencesKeepTheirDependants) {
    // tied to 4, then to 6: 4 keeps its flag
    dialog("4", "+", "0", true);
    ASSERT_TRUE(AcceptConstraint(model, TieParam::Position));
    EXPECT_EQ(TieBlock(model, TieParam::Position, 4).Dependant, 2);
    dialog("6", "+", "0", true);
    ASSERT_TRUE(AcceptConstraint(model, TieParam::Position));
    // Moving peak 2 from 4 to 6 does not rescan 4, so the flag alone does not prove that a peak is
    // still tied to it.
    EXPECT_EQ(TieBlock(model, TieParam::Position, 4).HasDependants, True);
    EXPECT_EQ(TieBlock(model, TieParam::Position, 6).HasDependants, True);

    // Use cleared: the reference's dependants rescanned, the highest one kept
    tie(TieParam::Position, 3, 6);
    // Peaks 2, 3 and 8 now follow 6. Since tie() leaves Dependant alone, the 8 expected below can
    // only come from the rescan after peak 2 is released.
    tie(TieParam::Position, 8, 6);
    dialog("6", "+", "0", false);
    ASSERT_TRUE(AcceptConstraint(model, TieParam::Position));
    EXPECT_EQ(TieBlock(model, TieParam::Position, 6).HasDependants, True);
    EXPECT_EQ(TieBlock(model, TieParam::Position, 6).Dependant, 8);
    // The boxes still hold reference 6 with Use clear, so accepting again releases peak 3 and then
    // peak 8. The flag falls only when the last one is gone.
    model.CurPeak = 3;
    ASSERT_TRUE(AcceptConstraint(model, TieParam::Position));
    model.CurPeak = 8;
    ASSERT_TRUE(AcceptConstraint(model, TieParam::Position));
    EXPECT_EQ(TieBlock(model, TieParam::Position, 6).HasDependants, False);
}

// With Use clear any reference is stored as the dialog will show it; one that is no slot has no
// dependants to rescan, and one beyond 16 bits leaves the stored one.
TEST_F(ConstraintDialog, AnUnusedReferenceOutsideTheSlots) {
    tie(TieParam::Area, 2, 4);
    dialog("60", "+", "1", false);
    ASSERT_TRUE(AcceptConstraint(model, TieParam::Area));
    ParamConstraint& b = TieBlock(model, TieParam::Area, 2);
    EXPECT_EQ(b.Linked, False);
    EXPECT_EQ(b.RefPeak, 60);
    // The rescan goes by the reference just entered, here 60, and not by the one it replaces.
    EXPECT_EQ(TieBlock(model, TieParam::Area, 4).HasDependants, True);  // not rescanned
    // 70000 does not fit the 16-bit RefPeak. The entry is still accepted, and its operator and
    // operand are stored beside the old reference 60.
    dialog("70000", "-", "2", false);
    ASSERT_TRUE(AcceptConstraint(model, TieParam::Area));
    EXPECT_EQ(b.RefPeak, 60);
    EXPECT_EQ(b.ArgType, 1);
    EXPECT_EQ(b.Arg, 2.0f);
}

TEST_F(ConstraintDialog, ShowFillsTheDialogAndPullsTheLimitsIntoTheDomain) {
    ParamConstraint& gl = TieBlock(model, TieParam::GL, 2);
    // Tied to slot 4 by * 0.5, with limits of -5 and 150 that both lie outside the 0 to 100
    // allowed for %GL.
    gl = {True, 4, False, 0, 2, 0.5f, True, -5, 150};
    ShowGLConstraint(model);
    EXPECT_EQ(model.Run.CntParam, 3);
    // The caption comes first and the form is shown last, once its boxes are filled.
    EXPECT_EQ(f.display.calls.front(), "CntForm.caption=Constraint for Peak %GL");
    EXPECT_EQ(f.display.calls.back(), "show CntForm");
    EXPECT_EQ(text(CntField::PrPeak), "2");
    EXPECT_EQ(text(CntField::RefPeak), "4");
    EXPECT_EQ(text(CntField::ArgType), "*");
    EXPECT_EQ(text(CntField::Arg), "0.5");
    EXPECT_EQ(text(CntField::Use), "1");
    EXPECT_EQ(text(CntField::Range), "1");
    EXPECT_EQ(text(CntField::High), " 100");
    EXPECT_EQ(text(CntField::Low), " 0");
    EXPECT_EQ(gl.High, 100.0f);  // stored, whatever OK does
    EXPECT_EQ(gl.Low, 0.0f);
    // A limit outside the domain goes to its own end, not to the nearest one: a low limit of 120
    // becomes 0, not 100.
    gl.Low = 120;
    ShowGLConstraint(model);
    EXPECT_EQ(gl.Low, 0.0f);

    // For the position the domain is the region's 280 to 295 eV with a tolerance of a thousandth:
    // 295.01 is pulled to 295, while 279.9995 and 295.0005 stay as they are. Area and FWHM have no
    // upper end here, only zero below.
    const struct {
        TieParam param;
        int code;
        const char* caption;
        float low, high, shownLow, shownHigh;
    } cases[] = {
        {TieParam::Position, 0, "Constraints for Peak Position", 200, 295.01f, 280, 295},
        {TieParam::Position, 0, "Constraints for Peak Position", 296, 279, 280, 295},
        {TieParam::Position, 0, "Constraints for Peak Position", 279.9995f, 295.0005f, 279.9995f, 295.0005f},
        {TieParam::Area, 2, "Constraints for Peak Area", -1, -2, 0, 0},
        {TieParam::FWHM, 1, "Constraint for Peak FWHM", 0.5f, 3, 0.5f, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        f.display.clear();
        ParamConstraint& b = TieBlock(model, c.param, 2);
        // This also switches the range off, so the cases show that limits are pulled in even when
        // they are not in force.
        b = {};
        b.ArgType = 9;  // no operator: the box keeps its text
        b.Low = c.low;
        b.High = c.high;
        f.display.cntText[static_cast<int>(CntField::ArgType)] = "kept";
        ShowConstraint(model, c.param);
        EXPECT_EQ(model.Run.CntParam, c.code);
        EXPECT_EQ(f.display.calls.front(), std::string("CntForm.caption=") + c.caption);
        EXPECT_EQ(b.Low, c.shownLow);
        EXPECT_EQ(b.High, c.shownHigh);
        EXPECT_EQ(text(CntField::ArgType), "kept");
        EXPECT_EQ(text(CntField::Use), "0");
    }
}

}  // namespace
