// The Kratos import on a small export written by hand (tests/data/kratos): its region,
// background and peaks in both line-end forms, files cut short, and the damaged fields that it
// refuses without changing anything.
#include "files/kratos.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <unistd.h>

#include "files/imports.h"
#include "files/textinput.h"
#include "model/consistency.h"
#include "model/peakfuns.h"
#include "model/xps.h"
#include "recording_display.h"

using namespace corvane;

namespace {

// Joined from CORVANE_OWN_TESTDATA, which the build has to define as a string literal. It is the
// directory that holds kratos/.
const std::string FixturePath = std::string(CORVANE_OWN_TESTDATA) + "/kratos/c1s_two_peaks.des";

// Reads the whole file in binary mode so that the line ends reach the tests exactly as stored. A
// file that cannot be opened gives an empty string rather than an error, which SetUp turns into a
// failure.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Puts a carriage return before each newline, so the text grows by one character per line. The
// input must have plain newlines only, because an existing carriage return would be doubled.
std::string Crlf(const std::string& lf) {
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

// The text with the first `from` replaced by `to`.
std::string Edited(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        // A failure is recorded when the field is absent. Otherwise the test would go on with the
        // unedited export and could pass without testing anything. ADD_FAILURE is used because the
        // fatal assertions of the test library work only in functions that return void.
        ADD_FAILURE() << "no \"" << from << "\" in the export";
        return text;
    }
    return text.replace(at, from.size(), to);
}

// The export with n peaks: its first two, then copies of the second.
std::string WithPeaks(const std::string& text, int n) {
    // The three markers split the export into a head, the block of the first peak, the block of
    // the second peak and the point table. For n=3 the result is the head with its count changed
    // to 3, then C-C, C-O, C-O and the table. The peak blocks must therefore stand directly before
    // "Kinetic energy" in the export.
    const std::size_t first = text.find("Peak name=C-C");
    const std::size_t second = text.find("Peak name=C-O");
    const std::size_t points = text.find("Kinetic energy");
    std::string out = Edited(text.substr(0, first), "Peaks in region=2", "Peaks in region=" + std::to_string(n));
    for (int j = 0; j < n; ++j) out += j == 0 ? text.substr(first, second - first) : text.substr(second, points - second);
    return out + text.substr(points);
}

// The source energy is rounded to float first and the subtraction is done in double, with one more
// rounding at the end. Tests compare points with this result for exact equality, so the order of
// the roundings matters.
float BindingEnergy(double kinetic) { return static_cast<float>(static_cast<double>(1486.6f) - kinetic); }

// A new object is made for each test, so no model state passes from one test to the next. model is
// a reference into f and must stay declared after it. lf holds the export with plain newlines, and
// tests edit copies of it.
class Kratos : public ::testing::Test {
protected:
    ModelFixture f;
    Model& model = f.model;
    std::string lf;

    void SetUp() override {
        lf = Bytes(FixturePath);
        // A fatal assertion here keeps the test body from running, so a missing export shows as
        // one clear failure instead of many misleading ones.
        ASSERT_FALSE(lf.empty()) << "missing fixture " << FixturePath;
    }

    const Region& region(int r = 0) const { return model.Regions[r]; }
    const Peak& slot(int s) const { return model.Peaks[s]; }

    // The import of a refused file, which must leave the model and the windows as they were.
    void expectRefused(const std::string& text, const std::vector<std::string>& calls) {
        // These must be copies. region() returns a reference into the model, and comparing through
        // it after the import would compare the region with itself.
        const Region before = region();
        const std::array<Peak, PeakSlotCount> peaks = model.Peaks;
        const std::int16_t total = model.TotalPeaks;
        f.display.clear();
        ImportKratosText(model, text);
        // The list is compared whole and in order, so a caption or button call made before the
        // refusal fails the test as surely as a missing message does.
        EXPECT_EQ(f.display.calls, calls);
        EXPECT_EQ(region().HasData, before.HasData);
        EXPECT_EQ(region().NPoints, before.NPoints);
        EXPECT_EQ(region().X, before.X);
        EXPECT_EQ(region().Caption, before.Caption);
        EXPECT_EQ(region().HasBackground, before.HasBackground);
        EXPECT_EQ(region().NPeaks, before.NPeaks);
        EXPECT_EQ(region().PeakIndex, before.PeakIndex);
        EXPECT_EQ(region().Chi2, before.Chi2);
        for (int s = 0; s < PeakSlotCount; ++s) {
            EXPECT_EQ(slot(s).InUse, peaks[s].InUse) << s;
            EXPECT_EQ(slot(s).Area, peaks[s].Area) << s;
        }
        EXPECT_EQ(model.TotalPeaks, total);
    }
};

// The result is the index just past the match, which is where a value begins. In "aaby" the text
// "ab" matches at 1 and gives 3. Zero stands for failure, and this includes a match that ends the
// text: in "x abc" the index would be 5, the length of the text, and the result is 0.
TEST(KratosText, FindTextIsAFirstOccurrenceSearch) {
    const struct {
        const char* text;
        const char* s;
        std::size_t from, result;
    } cases[] = {
        {"## ord=3", "# ord", 0, 6},  // the partial match at 0 does not hide the match at 1
        {"aaby", "ab", 0, 3},
        {"x = 1\ny = 2", "=", 3, 9},  // from the position given on
        {"abc=", "abc", 1, 0},        // not found after the start
        {"x abc", "abc", 0, 0},       // nothing follows the match
        {"abc", "abcd", 0, 0},
        {"abc=", "=", 4, 0},          // starting at the end
        {"abc=", "=", 9, 0},          // and beyond it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.s);
        EXPECT_EQ(FindText(c.text, c.s, c.from), c.result);
    }
}

// The position equal to the length counts as one extra blank, which lets a number at the very end
// of a file finish like any other. Only positions beyond it give no character, so a reading loop
// still comes to a stop.
TEST(KratosText, GetTextCharGivesABlankAtTheEnd) {
    EXPECT_EQ(GetTextChar("ab", 0), 'a');
    EXPECT_EQ(GetTextChar("ab", 1), 'b');
    EXPECT_EQ(GetTextChar("ab", 2), ' ');
    EXPECT_EQ(GetTextChar("ab", 3), std::nullopt);
    EXPECT_EQ(GetTextChar("", 0), ' ');
}

TEST_F(Kratos, ReadsTheRegionItsBackgroundAndPeaksInBothLineEndForms) {
    // Carriage returns stay in the text values; numbers end before them.
    for (const auto& [text, cr] : {std::pair{lf, std::string()}, std::pair{Crlf(lf), std::string("\r")}}) {
        SCOPED_TRACE(cr.empty() ? "LF" : "CR LF");
        // Each form gets its own model. With a shared one the second import would find the
        // description already filled and the total would be 4 peaks instead of 2.
        ModelFixture m;
        ImportKratosText(m.model, text);
        const Region& g = m.model.Regions[0];
        EXPECT_TRUE(m.display.messages.empty());
        EXPECT_EQ(g.HasData, True);
        EXPECT_EQ(g.NPoints, 21);
        EXPECT_EQ(g.X[1], BindingEnergy(1196.6));
        EXPECT_EQ(g.X[21], BindingEnergy(1206.6));
        // Only near 290, because 1486.6 has no exact float: the nearest one is about 1486.599976,
        // which makes the first point about 289.999976. Points are numbered from 1 and lie 0.5 eV
        // apart, from 290 eV down to 280 eV at point 21.
        EXPECT_NEAR(g.X[1], 290.0f, 1e-4);
        EXPECT_EQ(g.Y[1], 230.0f);
        EXPECT_EQ(g.Y[11], 1138.0f);
        EXPECT_EQ(g.Y[21], 150.0f);
        EXPECT_EQ(g.XMax, g.X[1]);
        EXPECT_EQ(g.YMax, 1138.0f);
        EXPECT_EQ(g.RegionNumber, 1);
        EXPECT_EQ(g.Caption, FixedText("C 1s" + cr));
        EXPECT_EQ(g.BGType, 0);
        EXPECT_EQ(g.BGLow, 281.0f);
        EXPECT_EQ(g.BGHigh, 289.0f);
        EXPECT_EQ(g.HasBackground, True);
        // the fit window from 289 eV (raw point 3) down to 281 eV (raw point 19)
        EXPECT_EQ(g.HighIndex, 3);
        EXPECT_EQ(g.LowIndex, 19);
        // Both ends of the window count: 19 - 3 + 1 = 17.
        EXPECT_EQ(g.NFit, 17);
        ASSERT_EQ(g.NPeaks, 2);
        EXPECT_EQ(g.PeakIndex[0], 0);
        EXPECT_EQ(g.PeakIndex[1], 1);
        EXPECT_TRUE(RegionConsistent(m.model, 0));

        const struct {
            const char* name;
            std::int16_t gl;
            float position, height, fwhm;
        } expected[] = {{"C-C", 30, 284.8f, 100, 1.2f}, {"C-O", 0, 286.3f, 35, 1.4f}};
        for (int s = 0; s < 2; ++s) {
            SCOPED_TRACE(expected[s].name);
            const Peak& p = m.model.Peaks[s];
            EXPECT_EQ(p.InUse, True);
            EXPECT_EQ(p.PeakName, FixedText(expected[s].name + cr));
            EXPECT_EQ(p.GL, expected[s].gl);
            EXPECT_EQ(p.Position, expected[s].position);
            EXPECT_EQ(p.Height, expected[s].height);  // the imported height is kept...
            EXPECT_EQ(p.FWHM, expected[s].fwhm);
            // ...and the area derived from it in the new window's height unit
            EXPECT_GT(g.HeightUnit, 0.0f);
            EXPECT_EQ(p.Area, HeightToArea(m.model, p.Height, p.FWHM, p.GL, 1, 0, 1.0f));
            EXPECT_EQ(p.PeakType, 1);
            EXPECT_EQ(p.Splitting, 0.0f);
            EXPECT_EQ(p.RegionIndex, 0);
            EXPECT_EQ(p.PositionFixed + p.FWHMFixed + p.AreaFixed, 0);
            EXPECT_EQ(p.GLFixed, 1);
            EXPECT_EQ(p.TS, 0.0f);
            EXPECT_EQ(p.TL, 1.0f);
            EXPECT_EQ(m.display.peakCaption[s], std::to_string(s));
            EXPECT_TRUE(m.display.peakEnabled[s]);
        }
        EXPECT_GT(g.Chi2, 0.0f);
        EXPECT_EQ(m.model.TotalPeaks, 2);
        EXPECT_EQ(m.display.description, "Carbon on gold, after sputtering" + cr);
        EXPECT_EQ(m.model.DataDescription, m.display.description);
        EXPECT_EQ(m.display.calls.back(), "reg(0)=yellow");  // the region buttons coloured last
    }
}

TEST_F(Kratos, TheEndOfTheTextEndsTheLastLine) {
    // The export ends in a single newline, so dropping one character removes exactly the last line
    // end. The form with carriage returns needs two characters dropped.
    const std::string noLineEnd = lf.substr(0, lf.size() - 1);
    ImportKratosText(model, noLineEnd);
    EXPECT_TRUE(f.display.messages.empty());
    EXPECT_EQ(region().NPoints, 21);
    EXPECT_EQ(region().Y[21], 150.0f);
    ImportKratosText(model, Crlf(lf).substr(0, Crlf(lf).size() - 2));
    EXPECT_EQ(region().Y[21], 150.0f);

    // A last line cut after its energy: the end of the text ends the energy as a blank would,
    // and the count is the empty rest.
    ImportKratosText(model, Edited(noLineEnd, "  1206.6   150", "  1206.6"));
    EXPECT_TRUE(f.display.messages.empty());
    EXPECT_EQ(region().X[21], BindingEnergy(1206.6));
    EXPECT_EQ(region().Y[21], 0.0f);
}

TEST_F(Kratos, AFileCutShortAnywhereIsRefusedOrReadWhole) {
    ImportKratosText(model, lf);  // an occupied region, which a refused file must leave alone
    for (const std::string& text : {lf, Crlf(lf)}) {
        // The search runs from the back to reach the energy of the last point line. At a cut equal
        // to this index the table has 20 complete lines and no 21st energy, so the file is still
        // refused.
        const std::size_t last = text.rfind("1206.6");
        for (std::size_t cut = 0; cut < text.size(); ++cut) {
            SCOPED_TRACE(cut);
            // The messages add up over imports, so they are cleared to leave only those of the
            // current cut.
            f.display.messages.clear();
            ImportKratosText(model, std::string_view(text).substr(0, cut));
            ASSERT_TRUE(RegionConsistent(model, 0));
            // Holds for either outcome: a refused cut keeps the 21 points of the earlier import
            // and an accepted one reads 21 again.
            ASSERT_EQ(region().NPoints, 21);
            // A cut inside the last energy leaves a number that may or may not fit the window.
            if (cut <= last) {
                ASSERT_EQ(f.display.messages, std::vector<std::string>{"Error in reading file"});
                ASSERT_EQ(region().NPeaks, 2);
            } else if (cut >= last + std::strlen("1206.6")) {
                ASSERT_TRUE(f.display.messages.empty());
                // Only the energy is checked, since a cut inside the count leaves a shorter but
                // readable number: "150" cut to "15" is taken as 15.
                ASSERT_EQ(region().X[21], BindingEnergy(1206.6));
            }
        }
    }
}

TEST_F(Kratos, DamagedAndUnusualFields) {
    using Check = std::function<void(const Model&)>;
    const std::vector<std::string> none, unreadable{"Error in reading file"}, tooMany{"Too many peaks"};
    // These helpers build a check for one expected value. The inner lambda captures by value
    // because it is called long after the helper's parameter is gone.
    const auto gl = [](std::int16_t expected) { return [=](const Model& m) { EXPECT_EQ(m.Peaks[0].GL, expected); }; };
    const auto bgType = [](std::int16_t expected) {
        return [=](const Model& m) { EXPECT_EQ(m.Regions[0].BGType, expected); };
    };
    // Each row changes one field of the good export, and an empty message list means that the file
    // must be accepted. Integers such as 40000 and 70000 lie beyond the 16-bit maximum of 32767,
    // and 1e39 lies beyond the largest float, about 3.4e38. In the row that falls back, point 8
    // drops to 1199.1 while point 7 is at 1199.6, so the binding energy rises there. A low limit
    // of 100 is 180 eV below the lowest point at 280 eV. Only too many peaks sounds the beep.
    const struct {
        const char* name;
        std::string from, to;
        std::vector<std::string> messages;
        int beeps;
        Check check;
    } cases[] = {
        {"no points", "values=21", "values=0", unreadable, 0, nullptr},
        {"negative points", "values=21", "values=-3", unreadable, 0, nullptr},
        {"points beyond 16 bits", "values=21", "values=40000", unreadable, 0, nullptr},
        {"no point count", "values=21", "values=many", unreadable, 0, nullptr},
        {"one point line too few", "values=21", "values=22", unreadable, 0, nullptr},
        {"no line before the points", "(Counts)", "(Cts)", unreadable, 0, nullptr},
        {"fewer points than lines", "values=21", "values=20",
         none, 0, [](const Model& m) { EXPECT_EQ(m.Regions[0].NPoints, 20); }},
        {"the count marker after a '#'", "# ordinate", "## ordinate",
         none, 0, [](const Model& m) { EXPECT_EQ(m.Regions[0].NPoints, 21); }},
        {"kinetic energies that fall back", "  1200.1   555", "  1199.1   555",
         {"The binding energies of the file do not fall at point 8: a Kratos export lists them from the highest down."},
         0, nullptr},
        {"one point", "values=21", "values=1",
         {"The energies of the file are all the same: a spectrum needs a range of energies."}, 0, nullptr},
        {"eleven peaks", "Peaks in region=2", "Peaks in region=11", tooMany, 1, nullptr},
        {"a peak count beyond 16 bits", "Peaks in region=2", "Peaks in region=99999", tooMany, 1, nullptr},
        {"a negative peak count", "Peaks in region=2", "Peaks in region=-1", unreadable, 0, nullptr},
        {"no peaks", "Peaks in region=2", "Peaks in region=0", none, 0,
         [](const Model& m) {
             const Region& g = m.Regions[0];
             EXPECT_EQ(g.HasBackground, False);  // though the limits and type were read
             EXPECT_EQ(g.NPeaks, 0);
             EXPECT_EQ(g.BGLow, 281.0f);
             EXPECT_EQ(g.Caption, FixedText("C 1s"));
             EXPECT_EQ(m.Peaks[0].InUse, False);
             EXPECT_EQ(m.TotalPeaks, 0);
         }},
        {"no region section", "Regions\n", "", none, 0,
         [](const Model& m) {
             const Region& g = m.Regions[0];
             EXPECT_EQ(g.HasData, True);
             EXPECT_EQ(g.HasBackground, False);
             EXPECT_EQ(g.NPeaks, 0);
             EXPECT_EQ(g.Caption, FixedText(""));
             EXPECT_EQ(g.Y[21], 150.0f);
         }},
        {"limits more than 100 eV from the data", "Low limit=281.0", "Low limit=100", unreadable, 0, nullptr},
        {"a height beyond a float", "Height=100", "Height=1e39", unreadable, 0, nullptr},
        {"a count beyond a float", "   1138", "   1e39", unreadable, 0, nullptr},
        {"a source energy beyond a float", "Source energy=1486.6", "Source energy=1e39", unreadable, 0, nullptr},
        {"a region number beyond 16 bits", "Region number=1", "Region number=70000", unreadable, 0, nullptr},
        {"GL in parentheses", "GL(30)", "GL(45)", none, 0, gl(45)},
        {"GL above 100", "GL(30)", "GL(250)", none, 0, gl(100)},
        {"GL below 0", "GL(30)", "GL(-5)", none, 0, gl(0)},
        {"GL without parentheses", "GL(30)", "Voigt", none, 0, gl(0)},
        {"GL without a closing parenthesis", "GL(30)", "GL(30", none, 0, gl(0)},
        {"Lorentzian", "GL(30)", "Lorentzian", none, 0, gl(100)},
        {"Gau before Lo", "GL(30)", "Lorentz-Gauss", none, 0, gl(0)},
        {"a linear background", "SHIRLEY", "Linear", none, 0, bgType(1)},
        {"SHI is case-sensitive", "SHIRLEY", "Shirley", none, 0, bgType(1)},
        {"SHI anywhere", "SHIRLEY", "xxSHIyy", none, 0, bgType(0)},
        {"a long comment", "Comment=Carbon on gold, after sputtering", "Comment=" + std::string(200, 'c'), none, 0,
         [](const Model& m) { EXPECT_EQ(m.DataDescription, std::string(128, 'c')); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The model starts empty for each row, so the checks below that HasData and InUse are
        // False show that a refused file wrote neither the region nor its first peak.
        ModelFixture m;
        ImportKratosText(m.model, Edited(lf, c.from, c.to));
        EXPECT_EQ(m.display.messages, c.messages);
        EXPECT_EQ(m.display.beeps, c.beeps);
        EXPECT_TRUE(RegionConsistent(m.model, 0));
        if (c.messages.empty()) {
            EXPECT_EQ(m.model.Regions[0].HasData, True);
        } else {
            EXPECT_EQ(m.model.Regions[0].HasData, False);
            EXPECT_EQ(m.model.Peaks[0].InUse, False);
        }
        // Rows with nullptr hold an empty std::function, and calling one throws, so it is tested
        // first.
        if (c.check) c.check(m.model);
    }
}

TEST_F(Kratos, NoFiveThousandPointLimit) {
    // 32767 points 0.01 eV apart, from 1195 eV kinetic energy on, and the window in the middle
    std::string text = lf.substr(0, lf.find("  1196.6"));
    text = Edited(Edited(Edited(text, "values=21", "values=32767"), "Low limit=281.0", "Low limit=200"),
                  "High limit=289.0", "High limit=210");
    // The energies are built from integers to avoid rounding drift. 119500 + i has six digits over
    // the whole range, so the point always goes after the fourth: 119500 becomes 1195.000 and the
    // last, 152266, becomes 1522.660.
    for (int i = 0; i < 32767; ++i) text += "  " + std::to_string(119500 + i).insert(4, ".") + "0   " + std::to_string(100 + i % 7) + "\n";
    ImportKratosText(model, text);
    EXPECT_TRUE(f.display.messages.empty());
    ASSERT_EQ(region().NPoints, 32767);
    // The kinetic energy here exceeds the source energy, so the last binding energy is about
    // -36.06 eV. Negative values are accepted.
    EXPECT_EQ(region().X[32767], BindingEnergy(1522.66));
    EXPECT_EQ(region().Y[32767], 100.0f + 32766 % 7);
    // From 210 eV down to 200 eV there are 1000 steps of 0.01 eV, hence 1001 points with both ends
    // included.
    EXPECT_EQ(region().NFit, 1001);
    EXPECT_TRUE(RegionConsistent(model, 0));
}

TEST_F(Kratos, ARefusedFileChangesNothing) {
    ImportKratosText(model, lf);
    ASSERT_EQ(region().NPeaks, 2);
    expectRefused(Edited(lf, "Peaks in region=2", "Peaks in region=11"), {"beep", "message Too many peaks"});
    expectRefused(Edited(lf, "values=21", "values=0"), {"message Error in reading file"});
    expectRefused(Edited(lf, "High limit=289.0", "High limit=900"), {"message Error in reading file"});
    std::string cut = lf;
    // Cuts the table before its 15th line, leaving 14 of 21 points. The region and peak sections
    // stand earlier in the text and are intact, so this shows that nothing from them is kept when
    // the points fail.
    cut.resize(lf.rfind("  1203.6"));
    expectRefused(cut, {"message Error in reading file"});
}

TEST_F(Kratos, PeaksTakeTheLowestFreeSlots) {
    // slots 0 and 2 belong to region 2
    for (int s : {0, 2}) {
        model.Peaks[s].InUse = True;
        model.Peaks[s].RegionIndex = 2;
    }
    ImportKratosText(model, WithPeaks(lf, 3));
    EXPECT_TRUE(f.display.messages.empty());
    ASSERT_EQ(region().NPeaks, 3);
    const std::int16_t slots[] = {1, 3, 4};
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(region().PeakIndex[j], slots[j]);
        // The display is indexed by the peak's place in the region, while the caption shows its
        // slot in the model. The first peak is at place 0 with the caption "1".
        EXPECT_EQ(f.display.peakCaption[j], std::to_string(slots[j]));
        EXPECT_TRUE(f.display.peakEnabled[j]);
    }
    EXPECT_EQ(slot(0).RegionIndex, 2);
    // The two slots marked by hand above are not counted, because the total grows by the peaks
    // imported.
    EXPECT_EQ(model.TotalPeaks, 3);
}

TEST_F(Kratos, TheRegionsOwnSlotsCountAsFree) {
    ImportKratosText(model, lf);  // slots 0 and 1
    for (int s = 2; s < PeakSlotCount; ++s) {
        model.Peaks[s].InUse = True;
        // 1 + s % 9 runs from 1 to 9 and is never 0, so none of these slots belongs to the region
        // being imported into. That leaves just its own two.
        model.Peaks[s].RegionIndex = 1 + s % 9;
    }
    f.display.messages.clear();
    ImportKratosText(model, lf);
    EXPECT_TRUE(f.display.messages.empty());
    EXPECT_EQ(region().PeakIndex[0], 0);
    EXPECT_EQ(region().PeakIndex[1], 1);
    // A third peak would need a slot of another region. The refusal must also leave the region's
    // own two slots in use, although they counted as free during the search.
    expectRefused(WithPeaks(lf, 3), {"beep", "message Too many peaks"});

    // ten peaks fit a region with every slot free
    ModelFixture m;
    ImportKratosText(m.model, WithPeaks(lf, 10));
    EXPECT_TRUE(m.display.messages.empty());
    EXPECT_EQ(m.model.Regions[0].NPeaks, 10);
    EXPECT_TRUE(RegionConsistent(m.model, 0));
}

TEST_F(Kratos, TheCommentFillsOnlyAnEmptyDescriptionAndEveryImportCountsItsPeaks) {
    f.display.description = "My own words";
    model.DataDescription = "My own words";
    ImportKratosText(model, lf);
    ImportKratosText(model, lf);
    EXPECT_EQ(f.display.description, "My own words");
    EXPECT_EQ(model.DataDescription, "My own words");
    // Two imports of two peaks give 4, although the region holds only 2: replaced peaks are not
    // subtracted from the total.
    EXPECT_EQ(model.TotalPeaks, 4);
    EXPECT_EQ(region().PeakIndex[1], 1);  // the second import reused the region's own slots
}

TEST_F(Kratos, IntoTheCurrentRegion) {
    model.CurRegion = 4;
    ImportKratosText(model, lf);
    EXPECT_EQ(region(4).NPoints, 21);
    EXPECT_EQ(region(0).HasData, False);
    EXPECT_EQ(slot(0).RegionIndex, 4);
    // Each region has ten places in the display, so those of region 4 start at 40. The slots are
    // still taken from the lowest free one, hence the captions 0 and 1.
    EXPECT_EQ(f.display.peakCaption[40], "0");
    EXPECT_EQ(f.display.peakCaption[41], "1");
    EXPECT_TRUE(RegionConsistent(model, 4));
}

TEST_F(Kratos, FromTheFileNamed) {
    // The process id in the name keeps test runs going on at the same time from sharing, and
    // removing, each other's files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kratos_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned. Binary mode keeps its size equal to the length of
        // the text, on which the size limit cases depend.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    // the largest file the reader takes, and one character more
    std::string largest = lf;
    // Padded with blanks to exactly KratosMaxCharacters. Blanks after the last point do not affect
    // the reading, so this file still gives 21 points and the next one differs only in its length.
    largest.resize(KratosMaxCharacters, ' ');
    const struct {
        std::string path;
        std::vector<std::string> messages;
    } cases[] = {
        {FixturePath, {}},
        {write("largest.des", largest), {}},
        {write("larger.des", largest + " "), {"Error in reading file"}},
        {(dir / "missing.des").string(), {"Error in reading file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ModelFixture m;
        m.model.FileName = c.path;
        ImportKratosFile(m.model);
        EXPECT_EQ(m.display.messages, c.messages);
        // A refused file leaves the new model at 0 points.
        EXPECT_EQ(m.model.Regions[0].NPoints, c.messages.empty() ? 21 : 0);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
