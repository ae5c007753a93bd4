// Every fixture cut short at every point, and with single bytes changed: the reader's message or
// a sound partial import, never a crash, a hang or a region the program cannot work on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/imports.h"
#include "files/spectrumfile.h"
#include "model/consistency.h"
#include "recording_display.h"

using namespace corvane;

namespace {

const std::string TestData = CORVANE_TESTDATA;

std::string Bytes(const std::string& path) {
    std::ifstream in(TestData + "/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

using Import = void (*)(Model&, std::string_view);

struct Fixture {
    const char* path;
    Import import;
    SpectrumFile (*parse)(std::string_view);
};

const Fixture Fixtures[] = {
    {"vamas/omicron_eis_be_6blocks.vms", ImportVAMASText, ParseVamas},
    {"vamas/surfacespectra_peg_be_4blocks.vms", ImportVAMASText, ParseVamas},
    {"vamas/specs_prodigy_ke_1block.vms", ImportVAMASText, ParseVamas},
    {"vamas/kratos_ups_xps_9blocks.vms", ImportVAMASText, ParseVamas},
    {"ascii/twocol_c1s_be_header.csv", ImportAsciiText, ParseTwoColumn},
};

// An import of these bytes leaves every region in a state the program can work on, and either
// a message or whole regions.
void ExpectSound(Import import, std::string_view bytes) {
    ModelFixture f;
    import(f.model, bytes);
    for (int r = 0; r < RegionCount; ++r) {
        const Region& region = f.model.Regions[r];
        ASSERT_TRUE(RegionConsistent(f.model, r)) << r;
        if (!region.HasData) continue;
        ASSERT_GE(region.NPoints, 1);
        ASSERT_LE(region.NPoints, MaxImportPoints);
        ASSERT_LE(region.XMin, region.XMax);
    }
}

class Damaged : public ::testing::TestWithParam<Fixture> {
protected:
    void SetUp() override {
        const std::string file = TestData + "/" + GetParam().path;
        ASSERT_TRUE(std::filesystem::is_regular_file(file)) << "no test data at " << file;
    }
};

// Under the sanitizers every case costs twenty times as much: there, fewer of them.
#ifdef CORVANE_SANITIZED
constexpr std::size_t CutStride = 7, ChangeStride = 151;
#else
constexpr std::size_t CutStride = 1, ChangeStride = 37;
#endif

TEST_P(Damaged, CutShortAnywhere) {
    const std::string bytes = Bytes(GetParam().path);
    // Every cut through the reader; every hundredth through the whole import as well.
    for (std::size_t cut = 0; cut <= bytes.size(); cut += CutStride) {
        const std::string_view part(bytes.data(), cut);
        const SpectrumFile file = GetParam().parse(part);
        for (const SpectrumBlock& block : file.blocks) {
            ASSERT_FALSE(block.x.empty()) << cut;
            ASSERT_EQ(block.x.size(), block.y.size()) << cut;
        }
        if (cut % (100 * CutStride) == 0) ExpectSound(GetParam().import, part);
    }
}

TEST_P(Damaged, SingleBytesChanged) {
    const std::string bytes = Bytes(GetParam().path);
    const char replacements[] = {'\n', '\r', '0', '9', '-', '.', 'e', ',', ' ', 'x', '\0', '\xff'};
    std::string changed = bytes;
    for (std::size_t at = 0; at < bytes.size(); at += ChangeStride) {
        for (char c : replacements) {
            changed[at] = c;
            ExpectSound(GetParam().import, changed);
        }
        changed[at] = bytes[at];
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Damaged, ::testing::ValuesIn(Fixtures), [](const auto& info) {
    std::string name = std::filesystem::path(info.param.path).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace
