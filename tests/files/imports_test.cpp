// The import rules on small files written here: slots, point limits, order, messages, failures.
#include "files/imports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "files/spectrumfile.h"
#include "model/background.h"
#include "model/calintensities.h"
#include "model/peakfuns.h"
#include "model/xps.h"
#include "model_image.h"
#include "recording_display.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

// The point count in the text comes from the list, so a test that wants a file cut short has to
// shorten the finished text. Numbers go through a default stream, which writes six significant
// digits: enough for 500.1, but a finer energy would be rounded.
std::string LeyboldRegion(const std::string& caption, const std::vector<std::pair<double, double>>& points) {
    std::ostringstream out;
    out << "x\n" << caption << "\npoints = " << points.size() << "\n";
    for (auto [x, y] : points) out << x << ", " << y << "\n";
    return out.str();
}

// Each energy is computed from its index, not by adding steps up, so rounding does not build up
// along the ramp. Ramp(6000, 1000, -0.1) has 1000 - 499.9 = 500.1 as its 5000th energy.
std::vector<std::pair<double, double>> Ramp(int n, double first, double step) {
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < n; ++i) points.emplace_back(first + step * i, 100 + i);
    return points;
}

// The first line is what the tests expect as the description. An empty list gives "regions = 0",
// which the refusal test uses.
std::string Leybold(const std::vector<std::string>& regions) {
    std::string text = "My sample\nregions = " + std::to_string(regions.size()) + "\n";
    for (const std::string& r : regions) text += r;
    return text;
}

// The file holds a start, a step and a count in place of energies, so the importer has to compute
// them. The two quoted texts of the first line come out joined as "Sample B".
std::string PhiBlock(const std::string& caption, double start, double step, const std::vector<double>& counts) {
    std::ostringstream out;
    out << "\"Sample\", \"B\"\n\"" << caption << "\"\n1\n" << start << ", " << step << ", " << counts.size() << "\n";
    for (double c : counts) out << c << "\n";
    out << "0\n";
    return out.str();
}

// The defaults describe a block that imports without a message: four counts at binding energies
// 290, 289.5, 289 and 288.5. Each test changes just the fields it is about.
struct VamasBlockSpec {
    std::string technique = "XPS";
    std::string species = "C", transition = "1s";
    double source = 1486.6;
    std::string abscissa = "Binding Energy";
    double start = 290, step = -0.5;
    std::vector<double> counts{10, 20, 30, 40};
    bool missingIdentifier = false;
    std::vector<double> energies;  // an IRREGULAR scan's, one a count
};

// A VAMAS file in NORM mode with one ordinate column: REGULAR scans, or IRREGULAR ones (when the
// first block lists its energies) whose energies stand in a first column.
std::string Vamas(const std::vector<VamasBlockSpec>& blocks, int headerBlockCount = -1, const std::string& list = "0\n") {
    // The scan mode stands once in the file header, so the first block decides it for all. In an
    // irregular file each later block must also list one energy for each count, because the loop
    // below indexes both lists together.
    const bool irregular = !blocks.empty() && !blocks.front().energies.empty();
    std::ostringstream out;
    // The comment line names both techniques on purpose: an importer that searched the text for
    // XPS or AES, not the technique field, would be misled. A negative headerBlockCount writes the
    // true number of blocks; another value lets the header disagree with the file.
    out << "VAMAS Surface Chemical Analysis Standard Data Transfer Format 1988 May 4\n"
        << "Lab\nInstrument\nOperator\nExperiment\n1\na comment naming XPS and AES\nNORM\n"
        << (irregular ? "IRREGULAR" : "REGULAR") << "\n" << blocks.size() << "\n0\n" << list << "0\n0\n0\n"
        << (headerBlockCount < 0 ? static_cast<int>(blocks.size()) : headerBlockCount) << "\n";
    bool first = true;
    for (const VamasBlockSpec& b : blocks) {
        if (!b.missingIdentifier) out << "block\n";
        out << "sample\n2015\n6\n1\n12\n0\n0\n0\n1\nXPS in a comment\n";
        // With the plain "0" list each block carries its technique. With another list the first
        // block alone does, and an importer must carry it over to the later ones or read every
        // following field one line off.
        if (first || list == "0\n") out << b.technique << "\n";
        out << "Al\n" << b.source << "\n100\n1e37\n1e37\n0\n0\nFAT\n20\n1\n4.5\n0\n1e37\n1e37\n0\n0\n"
            << b.species << "\n" << b.transition << "\n-1\n";
        // An irregular block names two columns, the energy and the intensity, and has no start or
        // step. A regular one gives its start and step and then a single column.
        if (irregular) {
            out << "2\n" << b.abscissa << "\neV\n";
        } else {
            out << b.abscissa << "\neV\n" << b.start << "\n" << b.step << "\n1\n";
        }
        out << "Intensity\nd\npulse counting\n0.1\n1\n0\n0\n0\n0\n0\n";
        // The number counts values, not points: four points of an irregular scan are 8 values.
        // Each column also brings its own pair of limits.
        out << b.counts.size() * (irregular ? 2 : 1) << "\n" << (irregular ? "0\n1000\n0\n1000\n" : "0\n1000\n");
        for (std::size_t i = 0; i < b.counts.size(); ++i) {
            if (irregular) out << b.energies[i] << "\n";
            out << b.counts[i] << "\n";
        }
        first = false;
    }
    out << "end of experiment\n";
    return out.str();
}

class Imports : public ::testing::Test {
protected:
    // Declared before the reference below, which is bound to the model inside it.
    ModelFixture f;
    Model& model = f.model;

    // A region that holds data and a background, to see whether an import empties it.
    void occupy(int r) {
        AllocateRegionArrays(model, r, 2);
        Region& g = model.Regions[r];
        g.HasData = g.HasBackground = True;
        g.NPoints = 2;
        g.X[1] = 5;
        g.X[2] = 4;
        // Captions are held at 20 characters, padded with blanks, and the tests compare them
        // whole. "old" therefore carries 17 blanks.
        g.Caption = "old                 ";
    }

    std::vector<std::string> messages() const { return f.display.messages; }
    const Region& region(int r) const { return model.Regions[r]; }
};

TEST_F(Imports, LeyboldRegionsInOrderWithTheDescriptionShown) {
    // Slot 1 starts with a background, so the check for False further down shows that an import
    // clears the old fit along with the data.
    occupy(1);
    ImportLeyboldText(model, Leybold({LeyboldRegion("C 1s", {{290, 1}, {289, 2}, {288, 3}}),
                                      LeyboldRegion("O 1s", {{528, 7}, {529, 8}})}));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(f.display.description, "My sample");
    EXPECT_EQ(model.DataDescription, "My sample");
    EXPECT_EQ(region(0).Caption, "C 1s                ");
    EXPECT_EQ(region(0).X[1], 290.0f);
    EXPECT_EQ(region(0).Y[3], 3.0f);
    // rising energies are stored reversed
    EXPECT_EQ(region(1).Caption, "O 1s                ");
    // The file gives 528 and then 529. Stored highest first, 529 becomes point 1 and its count of
    // 8 moves with it.
    EXPECT_EQ(region(1).X[1], 529.0f);
    EXPECT_EQ(region(1).Y[1], 8.0f);
    EXPECT_EQ(region(1).HasBackground, False);
    EXPECT_EQ(model.CurRegion, 0);
    EXPECT_EQ(f.display.calls.back(), "reg(0)=yellow");  // the main window refreshed last
}

TEST_F(Imports, MoreThan5000PointsKeepTheFirst) {
    ImportLeyboldText(model, Leybold({LeyboldRegion("big", Ramp(6000, 1000, -0.1)),
                                      LeyboldRegion("next", {{10, 1}, {9, 2}})}));
    EXPECT_EQ(messages(), std::vector<std::string>{"Too many points.  Only 5000 points have been read."});
    EXPECT_EQ(region(0).NPoints, 5000);
    EXPECT_FLOAT_EQ(region(0).X[5000], 500.1f);
    EXPECT_EQ(region(1).NPoints, 2);  // read from the items after the 6000th pair
    EXPECT_EQ(region(1).X[1], 10.0f);

    // A model of its own, so that the message list holds what this import says and nothing from
    // the one above.
    ModelFixture phi;
    std::vector<double> counts(6000, 3);
    ImportPhiText(phi.model, PhiBlock("Fe 2p", 1000, -0.2, counts));
    EXPECT_EQ(phi.display.messages, std::vector<std::string>{"Too many points.  Only 5000 points have been read."});
    EXPECT_EQ(phi.model.Regions[0].NPoints, 5000);
    // The expected value repeats the importer's arithmetic: the step as a float, the product in
    // double. It matters because the subtraction cancels nearly everything: 0.2f is slightly above
    // 0.2, so the result is about 0.199985 and not 0.2, far outside the tolerance of a float
    // comparison.
    EXPECT_FLOAT_EQ(phi.model.Regions[0].X[5000], static_cast<float>(1000 - 0.2f * 4999.0));
}

TEST_F(Imports, SlotsWrapFromTheCurrentRegionAndStopAtTen) {
    const std::vector<std::string> names{"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"};
    std::vector<std::string> ten, eleven;
    for (const std::string& name : names) ten.push_back(LeyboldRegion(name, {{2, 1}, {1, 1}}));
    eleven = ten;
    eleven.push_back(LeyboldRegion("r10", {{2, 1}, {1, 1}}));
    // Starting at slot 3, r0 to r6 fill slots 3 to 9 and r7 to r9 wrap round to slots 0 to 2.
    model.CurRegion = 3;
    ImportLeyboldText(model, Leybold(ten));
    EXPECT_TRUE(messages().empty());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(region((3 + i) % 10).Caption.substr(0, 2), names[i]) << i;
    EXPECT_EQ(model.CurRegion, 3);

    f.display.messages.clear();
    ImportLeyboldText(model, Leybold(eleven));
    EXPECT_EQ(messages(), std::vector<std::string>{"Too many regions"});
    // The first ten regions are stored before the eleventh is turned away, so r9 is found in slot
    // 2 again and the current region is still the starting one.
    EXPECT_EQ(region(2).Caption.substr(0, 2), "r9");
    EXPECT_EQ(model.CurRegion, 3);
}

TEST_F(Imports, AFailedImportKeepsWhatWasReadAndShowsTheStart) {
    occupy(6);
    model.CurRegion = 5;
    std::string text = Leybold({LeyboldRegion("good", {{2, 1}, {1, 1}}), LeyboldRegion("cut", {{2, 1}, {1, 1}})});
    // The five characters are the whole pair "1, 1" with its newline, while the region's heading
    // still promises two points. The first region is complete and goes to slot 5; the second was
    // bound for slot 6.
    text.resize(text.size() - 5);  // the last pair is cut short
    ImportLeyboldText(model, text);
    EXPECT_EQ(messages(), std::vector<std::string>{"Error Reading File"});
    EXPECT_EQ(region(5).HasData, True);
    EXPECT_EQ(region(6).Caption, "old                 ");  // the slot being filled is kept
    EXPECT_EQ(model.CurRegion, 5);
    const auto& calls = f.display.calls;
    EXPECT_EQ(calls.back(), "reg(5)=yellow");
    // The title counts regions from 1, so slot 5 is shown as Region 6.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SpecForm.title=Region 6"), calls.end());
}

TEST_F(Imports, NumbersAreReadStrictly) {
    // A C-style conversion such as strtod would accept inf, nan and 0x10, and would read 12 from
    // 12abc. 1e39 is a valid double but lies above the largest float, about 3.4e38. Each text
    // stands as the intensity of the last point, so a refusal there must leave the region without
    // data.
    for (const char* bad : {"inf", "nan", "0x10", "1e39", "12abc", "-"}) {
        ModelFixture m;
        ImportLeyboldText(m.model, Leybold({"x\nC 1s\npoints = 2\n290, 1\n289, " + std::string(bad) + "\n"}));
        EXPECT_EQ(m.display.messages, std::vector<std::string>{"Error Reading File"}) << bad;
        EXPECT_EQ(m.model.Regions[0].HasData, False) << bad;
    }
}

TEST_F(Imports, RegionsWithoutPointsAreRefused) {
    ImportLeyboldText(model, Leybold({"x\nC 1s\npoints = 0\n"}));
    EXPECT_EQ(messages(), std::vector<std::string>{"Error Reading File"});
    EXPECT_EQ(region(0).HasData, False);
    ModelFixture phi;
    ImportPhiText(phi.model, PhiBlock("none", 10, 1, {}));
    EXPECT_EQ(phi.display.messages, std::vector<std::string>{"Error Reading File"});
    ModelFixture ascii;
    // Blank lines hold no points, so a two-column file made of nothing else is refused like the
    // formats that announce a count of zero.
    ImportAsciiText(ascii.model, " \n\n");
    EXPECT_EQ(ascii.display.messages, std::vector<std::string>{"Error Reading File"});
    EXPECT_EQ(ascii.model.Regions[0].HasData, False);
}

TEST_F(Imports, PhiBlocksComputeTheirEnergies) {
    // Slot 1 receives the second block. The energies follow from start and step: 700, 700.5, 701
    // and 701.5 rise and are reversed, which puts 701.5 and the last count, 40, first; 5 and 4
    // already fall.
    occupy(1);
    // a blank rest of the file is its end, not a block that empties the next slot
    ImportPhiText(model, PhiBlock("Fe 2p", 700, 0.5, {10, 20, 30, 40}) + PhiBlock("falling", 5, -1, {1, 2}) + "\n  \n\t\n");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(region(0).Caption, "Fe 2p               ");
    EXPECT_EQ(region(0).X[1], 701.5f);  // rising: reversed
    EXPECT_EQ(region(0).Y[1], 40.0f);
    EXPECT_EQ(region(1).Caption, "falling             ");
    EXPECT_EQ(region(1).Y[1], 1.0f);  // falling: kept as read
    EXPECT_EQ(region(2).HasData, False);
    EXPECT_EQ(f.display.description, "Sample B");
}

TEST_F(Imports, VamasKineticScaleAndCaptions) {
    // Binding energy is the source energy minus the kinetic energy: 1486.6 - 1000 = 486.6, then
    // 486.1. Rising kinetic energies thus give falling binding energies, and the counts keep their
    // order.
    VamasBlockSpec kinetic;
    kinetic.abscissa = "Kinetic Energy";
    kinetic.start = 1000;
    kinetic.step = 0.5;
    VamasBlockSpec survey;
    survey.species = "Survey";
    // An empty transition still takes up a line in the file. The caption is then the species
    // alone, padded as usual.
    survey.transition = "";
    ImportVAMASText(model, Vamas({kinetic, survey}));
    EXPECT_TRUE(messages().empty());
    EXPECT_FLOAT_EQ(region(0).X[1], 486.6f);
    EXPECT_FLOAT_EQ(region(0).X[2], 486.1f);
    EXPECT_EQ(region(0).Y[1], 10.0f);  // highest first as computed: no reversal
    EXPECT_EQ(region(0).Caption, "C 1s                ");
    EXPECT_EQ(region(1).Caption, "Survey              ");
    EXPECT_EQ(model.DataDescription, "sample");
    EXPECT_EQ(f.display.description, "");  // set, not shown
}

TEST_F(Imports, VamasFilesAsRealWritersBreakThem) {
    VamasBlockSpec plain, missing;
    // Without its identifier line, all the block's fields stand one line earlier than the layout
    // says. The right caption and four points below show that the importer found its place again.
    // The header's third block does not exist, and the end of the experiment must be accepted in
    // its stead.
    missing.missingIdentifier = true;
    missing.species = "O";
    // a header that counts one block too many, a block without its identifier line, a date after 2009
    ImportVAMASText(model, Vamas({plain, missing}, 3));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(region(1).Caption, "O 1s                ");
    EXPECT_EQ(region(1).NPoints, 4);

    // later blocks that leave out the technique keep the first block's
    ModelFixture listed;
    // This list makes the writer put the technique into the first block alone.
    ImportVAMASText(listed.model, Vamas({plain, plain}, -1, "-1\n9\n"));
    EXPECT_TRUE(listed.display.messages.empty());
    EXPECT_EQ(listed.model.Regions[1].NPoints, 4);
}

TEST_F(Imports, VamasRefusalsChangeNothing) {
    // Slot 0 is the current one, where an import would store its first region, so its old caption
    // shows that neither refused file got that far.
    occupy(0);
    ImportVAMASText(model, "Not the right format\n1\n2\n");
    VamasBlockSpec aes;
    aes.technique = "AES dir";
    ImportVAMASText(model, Vamas({aes}));
    EXPECT_EQ(messages(), (std::vector<std::string>{"Not a VAMAS file", "Not an XPS file"}));
    EXPECT_EQ(region(0).HasData, True);
    EXPECT_EQ(region(0).Caption, "old                 ");

    // an AES block among XPS blocks is passed over
    VamasBlockSpec xps;
    f.display.messages.clear();
    // The block passed over uses up no slot: the XPS block after it lands in slot 0 and slot 1
    // stays empty.
    ImportVAMASText(model, Vamas({aes, xps}));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(region(0).Caption, "C 1s                ");
    EXPECT_EQ(region(1).HasData, False);
}

TEST_F(Imports, VamasCutShortKeepsTheBlocksBefore) {
    VamasBlockSpec a, b;
    b.species = "N";
    std::string text = Vamas({a, b});
    // The search runs from the end, so it finds the count 40 of the second block and cuts that
    // line and the end marker. Four counts are announced and three remain.
    text.resize(text.rfind("40\n"));  // the second block's last count is missing
    occupy(1);
    ImportVAMASText(model, text);
    EXPECT_EQ(messages(), std::vector<std::string>{"Error Reading File"});
    EXPECT_EQ(region(0).HasData, True);
    EXPECT_EQ(region(1).Caption, "old                 ");  // the slot being filled is kept
    EXPECT_EQ(model.CurRegion, 0);
}

TEST_F(Imports, TwoColumnPointLimitAndOrder) {
    auto lines = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += std::to_string(100 + i) + " " + std::to_string(i) + "\n";
        return text;
    };
    // 4999 is the largest number of points read without a message. The last energy is 100 + 4998 =
    // 5098, and it comes first after the reversal.
    ImportAsciiText(model, lines(4999));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(region(0).NPoints, 4999);
    EXPECT_EQ(region(0).X[1], 5098.0f);  // rising: reversed
    // Exactly 5000 points already bring the message, although none is lost. The 7000 points below
    // are cut to the same number.
    ImportAsciiText(model, lines(5000));
    EXPECT_EQ(messages(), std::vector<std::string>{"Only 5000 points have been read"});
    ImportAsciiText(model, lines(7000));
    EXPECT_EQ(region(0).NPoints, 5000);

    f.display.messages.clear();
    // Once pairs have begun, a line of text is an error and not a heading. The message names the
    // line of the file and the first word that is not a number.
    ImportAsciiText(model, "290 5\n289 6\nbad line\n288 7\n");
    EXPECT_EQ(messages(), std::vector<std::string>{"Line 3 holds \"bad\" where a number belongs."});
}

// A model as a user has it when a file goes wrong: region 1 fitted (data, a Shirley background,
// two peaks), region 2 holding data alone, the description in its box.
struct WorkedModel : ModelFixture {
    WorkedModel() {
        // 121 points from 291 down to 279, the same range as the background limits below, so the
        // fit window covers them all. The line is a Gaussian of 1000 counts on 100, with a full
        // width of 1.2 at half its height: at 285.6 it gives 600.
        Region& g = PutSpectrum(model, 0, 121, 291, 0.1, [](double x) {
            return 100 + 1000 * std::exp(-std::log(2.0) * std::pow(2 * (x - 285) / 1.2, 2));
        });
        g.Caption = "C 1s fitted         ";
        g.BGLow = 279;
        g.BGHigh = 291;
        g.BGType = 0;
        g.AveragePoints = 3;
        // The peaks stand at 285 and 285.5 and are entered both in their slots and in the region's
        // list, which have to agree.
        for (int p : {0, 1}) {
            Peak& peak = model.Peaks[p];
            peak.InUse = True;
            peak.RegionIndex = 0;
            peak.PeakType = 1;
            peak.Position = 285 + 0.5f * p;
            peak.FWHM = 1.2f;
            peak.GL = 30;
            peak.Height = 50;
            g.PeakIndex[g.NPeaks++] = static_cast<std::int16_t>(p);
        }
        model.TotalPeaks = 2;
        RecalculateImportedRegion(model);
        g.HasBackground = True;
        PutSpectrum(model, 1, 11, 540, 1, [](double x) { return x; }).Caption = "O 1s                ";
        model.DataDescription = "Kept";
        display.description = "Kept";
        // Drops what the setup itself put on the display, so that the tests see just what the
        // import does. The description must outlast this call, since the refusals check that it
        // still reads "Kept".
        display.clear();
    }
};

using TextImport = void (*)(Model&, std::string_view);

struct Refused {
    const char* what;
    std::string text;
    std::string message;
};

// Each file is refused with its message and changes nothing of the model or the description box.
void ExpectRefusals(TextImport import, const std::vector<Refused>& cases) {
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so that a change made by one refused file cannot hide in the
        // next comparison.
        WorkedModel w;
        // Makes sure that the region really is fitted over all its points before the snapshot is
        // taken; otherwise an unchanged model would prove little.
        ASSERT_EQ(w.model.Regions[0].NFit, 121);
        const ModelImage before(w.model);
        import(w.model, c.text);
        EXPECT_EQ(w.display.messages, std::vector<std::string>{c.message});
        // The difference is a text, empty when nothing changed, so a failure prints what did.
        EXPECT_EQ(Difference(before, w.model), "");
        EXPECT_EQ(w.display.description, "Kept");
    }
}

// The length is given because the text contains zero bytes, at the first of which a plain C string
// would end.
const std::string Png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);

// The importers that read blocks name the block and count points within it; the two-column
// importer says "the file" and counts lines.
std::string Energies(std::string_view where, const std::string& rest) {
    return "The energies of " + std::string(where) + rest;
}
const std::string BackAndForth = ": they must rise or fall from each point to the next.";
const std::string AllTheSame = " are all the same: a spectrum needs a range of energies.";

// The first two energies set the direction, and the first point that breaks it is named: 290, 289,
// 290 fails at point 3. A repeated energy breaks it too, as the order must be strict. When no two
// energies differ, the other message applies, also for a single point.
TEST(ImportRefusals, Leybold) {
    ExpectRefusals(ImportLeyboldText, {
        {"a PNG renamed .dat", Png, "Error Reading File"},
        {"no region", Leybold({}), "Error Reading File"},
        {"cut inside the first region", Leybold({"x\nC 1s\npoints = 3\n290, 1\n289, 2\n"}), "Error Reading File"},
        {"an energy beyond a float", Leybold({LeyboldRegion("C 1s", {{1e39, 1}, {289, 2}})}), "Error Reading File"},
        {"energies back and forth", Leybold({LeyboldRegion("C 1s", {{290, 1}, {289, 2}, {290, 3}})}),
         Energies("block 1 of the file", " go back and forth at point 3" + BackAndForth)},
        {"two scans one after the other",
         Leybold({LeyboldRegion("C 1s", {{290, 1}, {289, 2}, {288, 3}, {290, 1}, {289, 2}})}),
         Energies("block 1 of the file", " go back and forth at point 4" + BackAndForth)},
        {"a repeated energy", Leybold({LeyboldRegion("C 1s", {{290, 1}, {289, 2}, {289, 3}})}),
         Energies("block 1 of the file", " go back and forth at point 3" + BackAndForth)},
        {"all energies equal", Leybold({LeyboldRegion("flat", {{5, 1}, {5, 2}})}),
         Energies("block 1 of the file", AllTheSame)},
        {"a single point", Leybold({LeyboldRegion("one", {{5, 1}})}), Energies("block 1 of the file", AllTheSame)},
    });
}

// The start of 3e38 fits a float, but the next energy, 6e38, does not, so the computed energies
// need the check as well as those in the file. Near 1000 floats lie about 0.00006 apart, so
// 1000.00001 and 1000.00002 both round to 1000 and the three points count as equal.
TEST(ImportRefusals, Phi) {
    ExpectRefusals(ImportPhiText, {
        {"a PNG renamed .asc", Png, "Error Reading File"},
        {"nothing but blanks", " \n\t\n", "Error Reading File"},
        {"energies past a float", PhiBlock("Fe 2p", 3e38, 3e38, {1, 2, 3}), "Error Reading File"},
        {"no step", PhiBlock("flat", 700, 0, {1, 2, 3}), Energies("block 1 of the file", AllTheSame)},
        // 1000 + 0.00001 is 1000 again as a float
        {"a step below a float's spacing", PhiBlock("fine", 1000, 1e-5, {1, 2, 3}),
         Energies("block 1 of the file", AllTheSame)},
        {"a step of 1e39", PhiBlock("Fe 2p", 700, 1e39, {1, 2}), "Error Reading File"},
    });
}

TEST(ImportRefusals, Vamas) {
    // Applies one change to a default block and wraps it in a file, so each case below states just
    // what is wrong with it.
    auto fileWith = [](auto change) {
        VamasBlockSpec b;
        change(b);
        return Vamas({b});
    };
    VamasBlockSpec aes;
    aes.technique = "AES dir";
    VamasBlockSpec flat;
    // The default start is kept, so all four energies are 290.
    flat.step = 0;
    ExpectRefusals(ImportVAMASText, {
        {"a start of 1e40", fileWith([](VamasBlockSpec& b) { b.start = 1e40; }), "Error Reading File"},
        {"a step of 1e40", fileWith([](VamasBlockSpec& b) { b.step = 1e40; }), "Error Reading File"},
        {"a kinetic scale from a source of 1e40", fileWith([](VamasBlockSpec& b) {
             b.abscissa = "Kinetic Energy";
             b.source = 1e40;
         }), "Error Reading File"},
        {"a kinetic scale from a source of 0", fileWith([](VamasBlockSpec& b) {
             b.abscissa = "Kinetic Energy";
             // A source of 0 would turn the kinetic energy 1196 into a binding energy of -1196.
             // The number is finite, so a range check on floats alone would let it through.
             b.source = 0;
             b.start = 1196;
         }), "Error Reading File"},
        {"an irregular kinetic scan from a source of 1e40", fileWith([](VamasBlockSpec& b) {
             b.abscissa = "Kinetic Energy";
             b.source = 1e40;
             // Four energies, to match the four default counts.
             b.energies = {1000, 1000.5, 1001, 1001.5};
         }), "Error Reading File"},
        {"an irregular scan back and forth", fileWith([](VamasBlockSpec& b) { b.energies = {290, 289, 290, 288}; }),
         Energies("block 1 of the file", " go back and forth at point 3" + BackAndForth)},
        {"an irregular energy beyond a float", fileWith([](VamasBlockSpec& b) { b.energies = {290, 289, 1e39, 287}; }),
         "Error Reading File"},
        // blocks are counted as the file holds them, the AES block among them
        {"no step after an AES block", Vamas({aes, flat}), Energies("block 2 of the file", AllTheSame)},
    });
}

TEST(ImportRefusals, TwoColumn) {
    // A comma separates numbers just as a blank does, so "290,0 1000" holds the three numbers 290,
    // 0 and 1000. The hint about decimal commas is added where the offending line has commas;
    // three columns parted by blanks get the plain message.
    const std::string pairs = "each line must hold one energy and one intensity.";
    ExpectRefusals(ImportAsciiText, {
        {"a PNG renamed .txt", Png, "Error Reading File"},
        {"a heading and no data", "BE/eV,Counts\n\n", "Error Reading File"},
        {"decimal commas", "290,0 1000\n289,5 1010\n",
         "Line 1 holds 3 numbers: " + pairs + " Decimal commas are not read: write 290.5, not 290,5."},
        {"decimal commas and tabs", "BE\tCounts\n290,0\t1000,0\n289,5\t1010,0\n",
         "Line 2 holds 4 numbers: " + pairs + " Decimal commas are not read: write 290.5, not 290,5."},
        {"three columns", "290 1000 5\n289 1001 6\n", "Line 1 holds 3 numbers: " + pairs},
        {"one number a line", "290\n1000\n289\n1001\n", "Line 1 holds 1 number: " + pairs},
        {"a line with one number among pairs", "290 1000\n289 1001\n288\n287 1003\n",
         "Line 3 holds 1 number: " + pairs},
        {"a count of 1e39 on the first line", "1e39\n290 1000\n289 1001\n",
         "Line 1 holds 1e39, a number too large to be read."},
        {"a number run into text", "12abc 5\n290 1000\n", "Line 1 holds \"12abc\" where a number belongs."},
        {"text after the data", "290 1000\n289 1001\nend of data\n", "Line 3 holds \"end\" where a number belongs."},
        {"energies back and forth", "290 1\n289 2\n290 3\n",
         Energies("the file", " go back and forth at line 3" + BackAndForth)},
        {"two scans one after the other", "BE,Counts\n290 1\n289 2\n\n290 1\n289 2\n",
         Energies("the file", " go back and forth at line 5" + BackAndForth)},
        {"all energies equal", "285 1\n285 2\n285 3\n", Energies("the file", AllTheSame)},
    });
}

// A UTF-8 byte-order mark at the start is passed over; the rest reads as without it.
TEST(ImportsWhole, AfterAByteOrderMark) {
    // The mark is three bytes long. Left in place it would stick to the first item: to the number
    // 290 in the first file, and to the description or the format line in others.
    const std::string bom = "\xEF\xBB\xBF";
    ModelFixture ascii;
    ImportAsciiText(ascii.model, bom + "290 1000\n289 1001\n288 1002\n");
    EXPECT_TRUE(ascii.display.messages.empty());
    EXPECT_EQ(ascii.model.Regions[0].NPoints, 3);
    EXPECT_EQ(ascii.model.Regions[0].X[1], 290.0f);

    ModelFixture heading;
    // Lines ending in CR and LF are read here too, with the heading skipped and both pairs kept.
    ImportAsciiText(heading.model, bom + "BE/eV,Counts\r\n290,1000\r\n289,1001\r\n");
    EXPECT_EQ(heading.model.Regions[0].NPoints, 2);

    ModelFixture leybold;
    ImportLeyboldText(leybold.model, bom + Leybold({LeyboldRegion("C 1s", {{290, 1}, {289, 2}})}));
    EXPECT_EQ(leybold.display.description, "My sample");

    ModelFixture phi;
    ImportPhiText(phi.model, bom + PhiBlock("Fe 2p", 700, 0.5, {10, 20}));
    EXPECT_EQ(phi.display.description, "Sample B");

    ModelFixture vamas;
    ImportVAMASText(vamas.model, bom + Vamas({VamasBlockSpec{}}));
    EXPECT_TRUE(vamas.display.messages.empty());
    EXPECT_EQ(vamas.model.Regions[0].NPoints, 4);
}

TEST(ImportsWhole, TwoColumnLinesAsTheyCome) {
    // A heading may hold a number, as "Sample 7" does, and a comma at the end of a line does not
    // count as a third number. The rising case, -0.5, 1.5, 2.5, is reversed, so its first point is
    // 2.5 with the count 9.
    const struct {
        const char* what;
        std::string text;
        int points;
        float x1, y1;
    } cases[] = {
        {"headings, then pairs by comma", "Sample 7\nBE/eV,Counts\n290,1000\n289,1001\n", 2, 290, 1000},
        {"a comma after each pair", "290,1000,\n289,1001,\n", 2, 290, 1000},
        {"blank lines between and after", "290 1000\n\n289 1001\n \n\n", 2, 290, 1000},
        {"lines ended by a CR alone", "290 1000\r289 1001\r288 1002\r", 3, 290, 1000},
        {"rising energies", "-.5 7\n+1.5 8\n2.5E0 9\n", 3, 2.5f, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModelFixture m;
        ImportAsciiText(m.model, c.text);
        // The streamed part is evaluated when the check fails, which means there is a message;
        // front() is not called on an empty list.
        EXPECT_TRUE(m.display.messages.empty()) << m.display.messages.front();
        const Region& g = m.model.Regions[0];
        // Stops before point 1 is read if the region did not get its points.
        ASSERT_EQ(g.NPoints, c.points);
        EXPECT_EQ(g.X[1], c.x1);
        EXPECT_EQ(g.Y[1], c.y1);
    }
}

TEST(ImportsWhole, VamasIrregularScan) {
    VamasBlockSpec kinetic;
    kinetic.abscissa = "Kinetic Energy";
    // Each energy is subtracted from the source energy, 1486.6: the first gives 486.6 and the last
    // 485.1.
    kinetic.energies = {1000, 1000.5, 1001, 1001.5};
    ModelFixture m;
    ImportVAMASText(m.model, Vamas({kinetic}));
    EXPECT_TRUE(m.display.messages.empty());
    const Region& g = m.model.Regions[0];
    ASSERT_EQ(g.NPoints, 4);
    EXPECT_FLOAT_EQ(g.X[1], 486.6f);  // as computed, binding energies already fall
    EXPECT_FLOAT_EQ(g.X[4], 485.1f);
    EXPECT_EQ(g.Y[1], 10.0f);
}

// A file that fails in a later block keeps the blocks before it and leaves the slot it was
// filling, a fitted region here, as it was.
TEST(ImportRefusals, TheBlocksBeforeAreKept) {
    WorkedModel w;
    // From slot 9 the first block goes to slot 9 and the second wraps round to slot 0, which holds
    // the fitted region that must survive.
    w.model.CurRegion = 9;
    const ModelImage before(w.model);
    ImportLeyboldText(w.model,
                      Leybold({LeyboldRegion("good", {{2, 1}, {1, 1}}), LeyboldRegion("bad", {{2, 1}, {2, 1}})}));
    EXPECT_EQ(w.display.messages, std::vector<std::string>{Energies("block 2 of the file", AllTheSame)});
    EXPECT_EQ(w.model.Regions[9].Caption.substr(0, 4), "good");
    EXPECT_EQ(Fields(w.model.Regions[0]), Fields(before.regions[0]));
    EXPECT_EQ(w.model.Peaks[0].InUse, True);
    EXPECT_EQ(w.model.CurRegion, 9);
    // The first block was stored, so the file's description has replaced "Kept". A file refused in
    // its first block leaves the old one.
    EXPECT_EQ(w.display.description, "My sample");
}

TEST(ValueAfterEquals, TakesTheNumberAfterTheFirstEquals) {
    // Without an equals sign the whole item is the number. Halves go to the even neighbour: 2.5
    // gives 2 and 3.5 gives 4. After the first sign of "n=1=2" stands "1=2", which is not a
    // number, and 40000 is above 32767, the largest 16-bit value; both give no value.
    const struct {
        const char* item;
        std::optional<std::int16_t> value;
    } cases[] = {{"regions = 3", 3}, {"7", 7}, {"a = 2.5", 2}, {"a = 3.5", 4}, {"n=1=2", {}}, {"x = abc", {}},
                 {"n = 40000", {}}};
    for (const auto& c : cases) EXPECT_EQ(ValueAfterEquals(c.item), c.value) << c.item;
}

TEST(SetRegionLimits, StartsFromZeroAndTenMillion) {
    ModelFixture f;
    AllocateRegionArrays(f.model, 0, 3);
    Region& r = f.model.Regions[0];
    r.NPoints = 3;
    // The maximum starts at 0, so three negative energies leave it there, while the minimum
    // follows them down to -3. The count of 2e7 lies above ten million, the start of the minimum,
    // and must still be taken as the maximum.
    const float x[] = {-1, -2, -3}, y[] = {-5, 2e7f, 7};
    for (int i = 1; i <= 3; ++i) r.X[i] = x[i - 1], r.Y[i] = y[i - 1];
    SetRegionLimits(f.model);
    EXPECT_EQ(r.XMax, 0.0f);
    EXPECT_EQ(r.XMin, -3.0f);
    EXPECT_EQ(r.YMax, 2e7f);
    EXPECT_EQ(r.YMin, -5.0f);
}

}  // namespace
