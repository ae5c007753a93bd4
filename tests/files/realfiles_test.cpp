// The files of instruments and other programs, imported as a user would, against what an
// independent reader reads from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "files/imports.h"
#include "files/spectrumfile.h"
#include "recording_display.h"

using namespace corvane;

namespace {

const std::string TestData = CORVANE_TESTDATA;

// What a block must become: its caption before padding, its number of points, and the energy and
// height of its first and last point. The energies run downwards, as the regions hold them.
struct Expected {
    const char* caption;
    int points;
    float x1, y1, xn, yn;
};

struct RealFile {
    const char* path;
    std::vector<Expected> blocks;
};

// The order matters, because the wrap-around test takes the nine-block file by its index, 3.
const RealFile VamasFiles[] = {
    {"vamas/omicron_eis_be_6blocks.vms",
     {{"", 2794, 1386.6f, 19188, -9.9f, 243},
      {"", 81, 289, 155944, 281, 149282},
      {"", 151, 110, 20384, 95, 10536},
      {"", 171, 15, 28485, -2, 24041},
      {"", 71, 33, 0, 26, 0},
      {"", 171, 15, 0, -2, 0}}},
    {"vamas/surfacespectra_peg_be_4blocks.vms",
     {{"Survey", 1151, 1152.2f, 1197, 2.2f, 26},
      {"C 1s", 240, 293.2f, 229, 281.25f, 131},
      {"O 1s", 200, 538.2f, 1020, 528.25f, 894},
      {"Valence", 801, 38.42f, 5214, -1.58f, 38}}},
    {"vamas/specs_prodigy_ke_1block.vms", {{"Survey", 1351, 1350, 1559.87f, 0, 18.1529f}}},
    {"vamas/kratos_ups_xps_9blocks.vms",
     {{"wide", 1206, 1200, 2808, -5, 0},
      {"I3d", 101, 635, 84957, 615, 30594},
      {"Pb4f", 101, 150, 31169, 130, 13577},
      {"O1s", 101, 543, 60018, 523, 61500},
      {"N1s", 101, 410, 60907, 390, 43467},
      {"C 1s", 101, 300, 47358, 280, 47707},
      {"S 2p", 101, 175, 55111, 155, 64967},
      {"HeI VBM", 281, 6, 7761, -1, 1},
      {"HeI SECO", 921, 20, 3, -3, 0}}},
};

// Captions are held at a fixed 20 characters, so "C 1s" is compared with 16 spaces behind it.
std::string Padded(const char* caption) {
    std::string s = caption;
    s.resize(20, ' ');
    return s;
}

void ExpectRegions(const Model& model, int first, const std::vector<Expected>& blocks) {
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const Expected& e = blocks[b];
        // Blocks fill the regions from first onwards and wrap at the end: with ten regions and
        // first = 3, the eighth block (b = 7) goes to (3 + 7) % 10 = 0.
        const Region& r = model.Regions[(first + b) % RegionCount];
        SCOPED_TRACE(testing::Message() << "block " << b + 1);
        ASSERT_EQ(r.HasData, True);
        EXPECT_EQ(r.HasBackground, False);
        EXPECT_EQ(r.Caption, Padded(e.caption));
        // Points are numbered from 1, so the last one is X[NPoints]. A wrong count ends this
        // helper before the arrays are indexed with it; the calling test itself goes on.
        ASSERT_EQ(r.NPoints, e.points);
        // The closest points in the table are 0.025 apart (7 eV over 280 steps in "HeI VBM"), so a
        // tolerance of 0.001 still catches an import that is off by one point.
        EXPECT_NEAR(r.X[1], e.x1, 1e-3);
        EXPECT_NEAR(r.X[e.points], e.xn, 1e-3);
        EXPECT_FLOAT_EQ(r.Y[1], e.y1);
        EXPECT_FLOAT_EQ(r.Y[e.points], e.yn);
        EXPECT_GT(r.X[1], r.X[e.points]);
    }
}

class RealFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so missing data is reported
        // once and not as a string of import errors.
        ASSERT_TRUE(std::filesystem::is_directory(TestData)) << "no test data at " << TestData;
    }
    ModelFixture f;
    Model& model = f.model;
};

TEST_F(RealFiles, VamasBlocksBecomeRegions) {
    for (const RealFile& file : VamasFiles) {
        SCOPED_TRACE(file.path);
        // A new model for each file, so regions filled by the previous file cannot pass for
        // imported ones.
        ModelFixture fresh;
        fresh.model.FileName = TestData + "/" + file.path;
        ImportVAMASFile(fresh.model);
        // The streamed text is evaluated only when the check fails, that is when there is a
        // message, so front() is not called on an empty list.
        EXPECT_TRUE(fresh.display.messages.empty()) << fresh.display.messages.front();
        ExpectRegions(fresh.model, 0, file.blocks);
        EXPECT_EQ(fresh.model.CurRegion, 0);
    }
}

TEST_F(RealFiles, VamasWithLineFeedsOrCarriageReturnsAlike) {
    // the Omicron file has LF line ends, the others CR LF: each read both ways gives the same
    for (const RealFile& file : VamasFiles) {
        // Binary mode keeps the carriage returns, which text mode may remove on some platforms.
        std::ifstream in(TestData + "/" + file.path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::string lf, crlf;
        for (char c : bytes)
            if (c != '\r') lf += c;
        // Built from the stripped text and not from the file's own bytes, so a file that already
        // has CR LF does not get its carriage returns doubled.
        for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        const SpectrumFile a = ParseVamas(lf), b = ParseVamas(crlf);
        // Both sizes are checked before the loop, which indexes b by the length of a.
        ASSERT_EQ(a.blocks.size(), file.blocks.size()) << file.path;
        ASSERT_EQ(b.blocks.size(), file.blocks.size()) << file.path;
        for (std::size_t i = 0; i < a.blocks.size(); ++i) {
            EXPECT_EQ(a.blocks[i].x, b.blocks[i].x);
            EXPECT_EQ(a.blocks[i].y, b.blocks[i].y);
        }
    }
}

TEST_F(RealFiles, NineBlocksFromRegionFourWrapAround) {
    // Seven blocks go to indexes 3 to 9 and the last two to 0 and 1, which leaves index 2
    // untouched.
    model.CurRegion = 3;
    model.FileName = TestData + "/vamas/kratos_ups_xps_9blocks.vms";
    ImportVAMASFile(model);
    ExpectRegions(model, 3, VamasFiles[3].blocks);
    EXPECT_EQ(model.CurRegion, 3);
    EXPECT_EQ(model.Regions[2].HasData, False);  // the tenth slot is left as it was
    EXPECT_EQ(f.display.regionColour[3], RegionColour::Current);
}

TEST_F(RealFiles, TwoColumnTextWithAHeadingLine) {
    model.FileName = TestData + "/ascii/twocol_c1s_be_header.csv";
    ImportAsciiFile(model);
    EXPECT_TRUE(f.display.messages.empty());
    const Region& r = model.Regions[0];
    // From 301.5 down to 266.5 in steps of 0.1 makes 351 points, so the heading line is not
    // counted as one.
    ASSERT_EQ(r.NPoints, 351);
    EXPECT_FLOAT_EQ(r.X[1], 301.5f);
    EXPECT_FLOAT_EQ(r.Y[1], 1709);
    EXPECT_FLOAT_EQ(r.X[351], 266.5f);
    EXPECT_FLOAT_EQ(r.Y[351], 393);
    EXPECT_EQ(r.XMax, 301.5f);
    EXPECT_EQ(r.XMin, 266.5f);
    // The heading does not become the caption either, which stays 20 spaces.
    EXPECT_EQ(r.Caption, std::string(20, ' '));
}

}  // namespace
