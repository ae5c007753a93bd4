// The import rules on small files written here: slots, point limits, order, messages, failures.
#include "files/imports.h"

#include <gtest/gtest.h>

#include <sstream>

#include "files/spectrumfile.h"
#include "model/xps.h"
#include "recording_display.h"

using namespace corvane;

namespace {

std::string LeyboldRegion(const std::string& caption, const std::vector<std::pair<double, double>>& points) {
    std::ostringstream out;
    out << "x\n" << caption << "\npoints = " << points.size() << "\n";
    for (auto [x, y] : points) out << x << ", " << y << "\n";
    return out.str();
}

std::vector<std::pair<double, double>> Ramp(int n, double first, double step) {
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < n; ++i) points.emplace_back(first + step * i, 100 + i);
    return points;
}

std::string Leybold(const std::vector<std::string>& regions) {
    std::string text = "My sample\nregions = " + std::to_string(regions.size()) + "\n";
    for (const std::string& r : regions) text += r;
    return text;
}

std::string PhiBlock(const std::string& caption, double start, double step, const std::vector<double>& counts) {
    std::ostringstream out;
    out << "\"Sample\", \"B\"\n\"" << caption << "\"\n1\n" << start << ", " << step << ", " << counts.size() << "\n";
    for (double c : counts) out << c << "\n";
    out << "0\n";
    return out.str();
}

struct VamasBlockSpec {
    std::string technique = "XPS";
    std::string species = "C", transition = "1s";
    double source = 1486.6;
    std::string abscissa = "Binding Energy";
    double start = 290, step = -0.5;
    std::vector<double> counts{10, 20, 30, 40};
    bool missingIdentifier = false;
};

// A VAMAS file in NORM mode and REGULAR scans with one ordinate column.
std::string Vamas(const std::vector<VamasBlockSpec>& blocks, int headerBlockCount = -1, const std::string& list = "0\n") {
    std::ostringstream out;
    out << "VAMAS Surface Chemical Analysis Standard Data Transfer Format 1988 May 4\n"
        << "Lab\nInstrument\nOperator\nExperiment\n1\na comment naming XPS and AES\nNORM\nREGULAR\n"
        << blocks.size() << "\n0\n" << list << "0\n0\n0\n"
        << (headerBlockCount < 0 ? static_cast<int>(blocks.size()) : headerBlockCount) << "\n";
    bool first = true;
    for (const VamasBlockSpec& b : blocks) {
        if (!b.missingIdentifier) out << "block\n";
        out << "sample\n2015\n6\n1\n12\n0\n0\n0\n1\nXPS in a comment\n";
        if (first || list == "0\n") out << b.technique << "\n";
        out << "Al\n" << b.source << "\n100\n1e37\n1e37\n0\n0\nFAT\n20\n1\n4.5\n0\n1e37\n1e37\n0\n0\n"
            << b.species << "\n" << b.transition << "\n-1\n"
            << b.abscissa << "\neV\n" << b.start << "\n" << b.step << "\n"
            << "1\nIntensity\nd\npulse counting\n0.1\n1\n0\n0\n0\n0\n0\n"
            << b.counts.size() << "\n0\n1000\n";
        for (double c : b.counts) out << c << "\n";
        first = false;
    }
    out << "end of experiment\n";
    return out.str();
}

class Imports : public ::testing::Test {
protected:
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
        g.Caption = "old                 ";
    }

    std::vector<std::string> messages() const { return f.display.messages; }
    const Region& region(int r) const { return model.Regions[r]; }
};

TEST_F(Imports, LeyboldRegionsInOrderWithTheDescriptionShown) {
    occupy(1);
    ImportLeyboldText(model, Leybold({LeyboldRegion("C 1s", {{290, 1}, {289, 2}, {288, 3}}),
                                      LeyboldRegion("O 1s", {{528, 7}, {529, 8}}),
                                      LeyboldRegion("flat", {{5, 1}, {5, 2}})}));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(f.display.description, "My sample");
    EXPECT_EQ(model.DataDescription, "My sample");
    EXPECT_EQ(region(0).Caption, "C 1s                ");
    EXPECT_EQ(region(0).X[1], 290.0f);
    EXPECT_EQ(region(0).Y[3], 3.0f);
    // rising energies, and equal ends, are stored reversed
    EXPECT_EQ(region(1).Caption, "O 1s                ");
    EXPECT_EQ(region(1).X[1], 529.0f);
    EXPECT_EQ(region(1).Y[1], 8.0f);
    EXPECT_EQ(region(1).HasBackground, False);
    EXPECT_EQ(region(2).Y[1], 2.0f);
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

    ModelFixture phi;
    std::vector<double> counts(6000, 3);
    ImportPhiText(phi.model, PhiBlock("Fe 2p", 1000, -0.2, counts));
    EXPECT_EQ(phi.display.messages, std::vector<std::string>{"Too many points.  Only 5000 points have been read."});
    EXPECT_EQ(phi.model.Regions[0].NPoints, 5000);
    EXPECT_FLOAT_EQ(phi.model.Regions[0].X[5000], static_cast<float>(1000 - 0.2f * 4999.0));
}

TEST_F(Imports, SlotsWrapFromTheCurrentRegionAndStopAtTen) {
    const std::vector<std::string> names{"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"};
    std::vector<std::string> ten, eleven;
    for (const std::string& name : names) ten.push_back(LeyboldRegion(name, {{2, 1}, {1, 1}}));
    eleven = ten;
    eleven.push_back(LeyboldRegion("r10", {{2, 1}, {1, 1}}));
    model.CurRegion = 3;
    ImportLeyboldText(model, Leybold(ten));
    EXPECT_TRUE(messages().empty());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(region((3 + i) % 10).Caption.substr(0, 2), names[i]) << i;
    EXPECT_EQ(model.CurRegion, 3);

    f.display.messages.clear();
    ImportLeyboldText(model, Leybold(eleven));
    EXPECT_EQ(messages(), std::vector<std::string>{"Too many regions"});
    EXPECT_EQ(region(2).Caption.substr(0, 2), "r9");
    EXPECT_EQ(model.CurRegion, 3);
}

TEST_F(Imports, AFailedImportKeepsWhatWasReadAndShowsTheStart) {
    occupy(6);
    model.CurRegion = 5;
    std::string text = Leybold({LeyboldRegion("good", {{2, 1}, {1, 1}}), LeyboldRegion("cut", {{2, 1}, {1, 1}})});
    text.resize(text.size() - 5);  // the last pair is cut short
    ImportLeyboldText(model, text);
    EXPECT_EQ(messages(), std::vector<std::string>{"Error Reading File"});
    EXPECT_EQ(region(5).HasData, True);
    EXPECT_EQ(region(6).HasData, False);  // the slot being filled holds no data
    EXPECT_EQ(model.CurRegion, 5);
    const auto& calls = f.display.calls;
    EXPECT_EQ(calls.back(), "reg(5)=yellow");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SpecForm.title=Region 6"), calls.end());
}

TEST_F(Imports, NumbersAreReadStrictly) {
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
    ImportAsciiText(ascii.model, " \n\n");
    EXPECT_EQ(ascii.display.messages, std::vector<std::string>{"Error Reading File"});
    EXPECT_EQ(ascii.model.Regions[0].HasData, False);
}

TEST_F(Imports, PhiBlocksComputeTheirEnergies) {
    occupy(1);
    // a blank rest of the file is its end, not a block that empties the next slot
    ImportPhiText(model, PhiBlock("Fe 2p", 700, 0.5, {10, 20, 30, 40}) + PhiBlock("flat", 5, 0, {1, 2}) + "\n  \n\t\n");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(region(0).Caption, "Fe 2p               ");
    EXPECT_EQ(region(0).X[1], 701.5f);  // rising: reversed
    EXPECT_EQ(region(0).Y[1], 40.0f);
    EXPECT_EQ(region(1).Caption, "flat                ");
    EXPECT_EQ(region(1).Y[1], 1.0f);  // equal ends kept as read
    EXPECT_EQ(region(2).HasData, False);
    EXPECT_EQ(f.display.description, "Sample B");
}

TEST_F(Imports, VamasKineticScaleAndCaptions) {
    VamasBlockSpec kinetic;
    kinetic.abscissa = "Kinetic Energy";
    kinetic.start = 1000;
    kinetic.step = 0.5;
    VamasBlockSpec survey;
    survey.species = "Survey";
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
    missing.missingIdentifier = true;
    missing.species = "O";
    // a header that counts one block too many, a block without its identifier line, a date after 2009
    ImportVAMASText(model, Vamas({plain, missing}, 3));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(region(1).Caption, "O 1s                ");
    EXPECT_EQ(region(1).NPoints, 4);

    // later blocks that leave out the technique keep the first block's
    ModelFixture listed;
    ImportVAMASText(listed.model, Vamas({plain, plain}, -1, "-1\n9\n"));
    EXPECT_TRUE(listed.display.messages.empty());
    EXPECT_EQ(listed.model.Regions[1].NPoints, 4);
}

TEST_F(Imports, VamasRefusalsChangeNothing) {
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
    ImportVAMASText(model, Vamas({aes, xps}));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(region(0).Caption, "C 1s                ");
    EXPECT_EQ(region(1).HasData, False);
}

TEST_F(Imports, VamasCutShortKeepsTheBlocksBefore) {
    VamasBlockSpec a, b;
    b.species = "N";
    std::string text = Vamas({a, b});
    text.resize(text.rfind("40\n"));  // the second block's last count is missing
    occupy(1);
    ImportVAMASText(model, text);
    EXPECT_EQ(messages(), std::vector<std::string>{"Error Reading File"});
    EXPECT_EQ(region(0).HasData, True);
    EXPECT_EQ(region(1).HasData, False);
    EXPECT_EQ(model.CurRegion, 0);
}

TEST_F(Imports, TwoColumnPointLimitAndOrder) {
    auto lines = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += std::to_string(100 + i) + " " + std::to_string(i) + "\n";
        return text;
    };
    ImportAsciiText(model, lines(4999));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(region(0).NPoints, 4999);
    EXPECT_EQ(region(0).X[1], 5098.0f);  // rising: reversed
    ImportAsciiText(model, lines(5000));
    EXPECT_EQ(messages(), std::vector<std::string>{"Only 5000 points have been read"});
    ImportAsciiText(model, lines(7000));
    EXPECT_EQ(region(0).NPoints, 5000);

    f.display.messages.clear();
    ImportAsciiText(model, "290 5\n289 6\nbad line\n288 7\n");
    EXPECT_EQ(messages(), std::vector<std::string>{"Error Reading File"});
}

TEST(ValueAfterEquals, TakesTheNumberAfterTheFirstEquals) {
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
    const float x[] = {-1, -2, -3}, y[] = {-5, 2e7f, 7};
    for (int i = 1; i <= 3; ++i) r.X[i] = x[i - 1], r.Y[i] = y[i - 1];
    SetRegionLimits(f.model);
    EXPECT_EQ(r.XMax, 0.0f);
    EXPECT_EQ(r.XMin, -3.0f);
    EXPECT_EQ(r.YMax, 2e7f);
    EXPECT_EQ(r.YMin, -5.0f);
}

}  // namespace
