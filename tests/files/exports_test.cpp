// The text exports of a small fitted region against files written by hand (tests/data/exports),
// the column and zone rules, and a failed write that keeps the old file.
#include "files/exports.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <sstream>

#include <sys/resource.h>
#include <unistd.h>

#include "files/textoutput.h"
#include "model/xps.h"
#include "recording_display.h"

using namespace corvane;

namespace {

namespace fs = std::filesystem;

// The trailing slash matters, because the tests append bare file names to this string to reach the
// expected files.
const std::string ExportsData = std::string(CORVANE_OWN_TESTDATA) + "/exports/";

// Opened in binary mode so that line ends reach the comparison untranslated. A file that cannot be
// opened gives an empty string and no error, so callers have to notice emptiness themselves.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// getline drops the newline, so "a\nb\n" and "a\nb" both give two entries. ExpectSameLines
// therefore checks the last newline separately.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void ExpectSameLines(const std::string& actual, const std::string& expected) {
    const std::vector<std::string> a = Lines(actual), e = Lines(expected);
    // An expected file that is missing or unreadable arrives here as an empty string. Without this
    // stop the loop below would have nothing to compare. The assertion leaves this helper but does
    // not end the calling test.
    ASSERT_FALSE(e.empty()) << "no expected lines";
    EXPECT_EQ(a.size(), e.size());
    // Stopping at the shorter text keeps the indexing in range and still shows which line differs
    // first when the line counts disagree.
    for (std::size_t k = 0; k < std::min(a.size(), e.size()); ++k) {
        SCOPED_TRACE("line " + std::to_string(k + 1));
        EXPECT_EQ(a[k], e[k]);
    }
    EXPECT_EQ(actual.back(), '\n');
}

// A folder of its own under the system's temporary folder, removed at the end.
struct TemporaryFolder {
    // The process id and the test's name keep test processes running side by side out of each
    // other's folder. The name comes from the running test, so this object must be created inside
    // a test body or fixture, where current_test_info() is not null.
    fs::path path = fs::temp_directory_path() /
                    ("exports_test_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TemporaryFolder() { fs::create_directories(path); }
    ~TemporaryFolder() { fs::remove_all(path); }
    // Counts the direct entries, so a temporary file left by a writer, or a folder it created,
    // raises the number.
    std::size_t files() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(path), {})); }
};

class Exports : public ::testing::Test {
protected:
    // The two references below point into this fixture, so it has to stay declared before them:
    // members are initialised in declaration order.
    ModelFixture f;
    Model& model = f.model;
    Region& g = model.Regions[0];

    // Eight raw points, the window over raw points 2 to 7, the peaks of slots 7 and 2 in that
    // order; values that floats hold exactly, so that the expected files can be written by hand.
    void SetUp() override {
        // The arrays come first, since the points are stored from index 1: x[0] = 290 goes to
        // X[1], and the last one needs X[8].
        AllocateRegionArrays(model, 0, 8);
        g.HasData = g.HasBackground = True;
        g.NPoints = 8;
        const float x[] = {290, 289.5f, 289, 288.5f, 288, 287.5f, 287, 286.5f};
        const float y[] = {100, 120, 180, 340, 300, 160, 110, 95};
        for (int i = 1; i <= 8; ++i) g.X[i] = x[i - 1], g.Y[i] = y[i - 1];
        // Raw points 2 to 7 make 7 - 2 + 1 = 6 fit points, and fit point k belongs to raw point k
        // + 1. The fit arrays below agree with that: the first residual is Y[2] - Envelope[1] =
        // 120 - 118.5 = 1.5.
        g.HighIndex = 2;
        g.LowIndex = 7;
        g.NFit = 6;
        fill(g.Envelope, {118.5f, 156.25f, 310, 255.25f, 133, 98.5f});
        fill(g.BGCurve, {118, 114, 110, 106, 102, 98});
        fill(g.Residual, {1.5f, 23.75f, 30, 44.75f, 27, 11.5f});
        // The peak curves include the background, and the envelope is the background plus what
        // each peak adds to it. At fit point 2 that is 114 + (150.25 - 114) + (120 - 114) =
        // 156.25. Change one array and the others must follow, as must the expected files.
        peak(7, 284.5f, 1234.5678f, 1.2f, 30, {118.5f, 150.25f, 280, 210.5f, 120, 98.5f});
        peak(2, 286.05f, 98.0004f, 2.0f, 0, {118, 120, 140, 150.75f, 115, 98});
    }

    // Element 0 is an unused zero and the values start at index 1, so six values need an array of
    // seven.
    static void fill(FloatArray& a, const std::vector<float>& values) {
        a.assign(values.size() + 1, 0.0f);
        std::copy(values.begin(), values.end(), a.begin() + 1);
    }

    // Appends the slot to the region's list and fills the slot itself. The order of calls is the
    // order of the list, which is how slot 7 comes to stand before slot 2. The list counts from 0,
    // unlike the curve.
    void peak(int s, float position, float area, float fwhm, std::int16_t gl, const std::vector<float>& curve) {
        g.PeakIndex[g.NPeaks++] = static_cast<std::int16_t>(s);
        Peak& p = model.Peaks[s];
        p.InUse = True;
        p.RegionIndex = 0;
        p.Position = position;
        p.Area = area;
        p.FWHM = fwhm;
        p.GL = gl;
        fill(p.Curve, curve);
    }
};

// Columns count from 1 and zones are 14 wide. After "ab", column 5 needs two blanks; after
// "abcdef" the next free column is 7, so the text moves to column 5 of a new line. Fifteen letters
// reach into the second zone, so the next zone starts at column 29, after 13 blanks. A minus sign
// takes the place of a number's leading blank.
TEST(TextOutput, ColumnsZonesAndNumbers) {
    const struct {
        const char* name;
        std::function<void(TextOutput&)> write;
        const char* expected;
    } cases[] = {
        {"numbers are blank-prefixed and followed by a blank",
         [](TextOutput& o) { o.number(284.5f), o.number(-3), o.number(0.25f); }, " 284.5 -3  0.25 \n"},
        {"a column ahead pads with blanks", [](TextOutput& o) { o.text("ab"), o.column(5), o.text("c"); }, "ab  c\n"},
        {"the column reached is kept", [](TextOutput& o) { o.text("abcd"), o.column(5), o.text("c"); }, "abcdc\n"},
        {"a column passed continues on the next line",
         [](TextOutput& o) { o.text("abcdef"), o.column(5), o.text("c"); }, "abcdef\n    c\n"},
        {"an empty first zone", [](TextOutput& o) { o.nextZone(), o.text("x"); }, "              x\n"},
        {"a text within its zone",
         [](TextOutput& o) { o.text(std::string(14, 'a')), o.nextZone(), o.text("x"); },
         "aaaaaaaaaaaaaax\n"},
        {"a text reaching into the following zone",
         [](TextOutput& o) { o.text(std::string(15, 'a')), o.nextZone(), o.text("x"); },
         "aaaaaaaaaaaaaaa             x\n"},
        {"an empty zone after a zone",
         [](TextOutput& o) { o.nextZone(), o.nextZone(), o.text("x"); }, "                            x\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextOutput out;
        c.write(out);
        out.endLine();
        EXPECT_EQ(out.str(), c.expected);
    }
}

TEST_F(Exports, TwoPeaksLineByLine) {
    ExpectSameLines(SpectrumExportText(model), Bytes(ExportsData + "two_peaks_spectrum.dat"));
    ExpectSameLines(PeakTableText(model), Bytes(ExportsData + "two_peaks_table.par"));
}

TEST_F(Exports, WrittenOverTheOldFileWithNothingLeftBeside) {
    TemporaryFolder folder;
    const struct {
        const char* name;
        bool (*run)(Model&);
        const char* expected;
    } cases[] = {{"spectrum.dat", ExportSpectrumFile, "two_peaks_spectrum.dat"},
                 {"table.par", ExportPeakParameterFile, "two_peaks_table.par"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = folder.path / c.name;
        // The unnamed stream closes at the end of this statement, so the old file is complete on
        // disk before the export starts. At over 5000 bytes it would leave a tail of x behind if
        // the export wrote over it without shortening it.
        std::ofstream(target) << "an older and longer file than the export, which must not show through at its end\n"
                              << std::string(5000, 'x');
        model.FileName = target.string();
        EXPECT_TRUE(c.run(model));
        EXPECT_EQ(Bytes(target), Bytes(ExportsData + c.expected));
    }
    EXPECT_TRUE(f.display.messages.empty());
    // One file for each of the two exports; a temporary file left by either would make it three.
    EXPECT_EQ(folder.files(), 2u);
}

TEST_F(Exports, FitColumnsOnlyForFitPointsOfTheWindow) {
    // One raw point more between the indices than the window holds: raw point 7 would be fit
    // point 6 of a window of 5.
    g.NFit = 5;
    const std::vector<std::string> expected = Lines(Bytes(ExportsData + "two_peaks_spectrum.dat"));
    const std::vector<std::string> lines = Lines(SpectrumExportText(model));
    ASSERT_EQ(lines.size(), 9u);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE("line " + std::to_string(k + 1));
        EXPECT_EQ(lines[k], k == 7 ? " 287 " + std::string(14, ' ') + " 110 " : expected[k]);
    }
}

TEST_F(Exports, ARegionWithoutPeaks) {
    // The background, envelope and window stay set, so this shows that it is the lack of peaks
    // that drops the fit columns. Raw point 3 lies inside the window and still shows its count
    // alone.
    g.NPeaks = 0;
    const std::vector<std::string> lines = Lines(SpectrumExportText(model));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "B.E.(eV)           Raw Intensity");
    EXPECT_EQ(lines[3], " 289 " + std::string(14, ' ') + " 180 ");  // the count at column 20
    EXPECT_EQ(PeakTableText(model),
              "              Peak          Position (eV) Area          FWHM (eV)     %GL (%)\n");
}

TEST_F(Exports, ThePointIsTheDecimalSeparatorWhateverTheLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale takes ownership of the facet, so nothing deletes it here. Streams created from
    // now on write 284,5 unless they are given another locale.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new Comma));
    TemporaryFolder folder;
    model.FileName = (folder.path / "spectrum.dat").string();
    const bool written = ExportSpectrumFile(model);
    // The global locale belongs to the whole process, so it is put back before the checks, and the
    // outcome is held in a variable until then.
    std::locale::global(saved);
    EXPECT_TRUE(written);
    EXPECT_EQ(Bytes(model.FileName), Bytes(ExportsData + "two_peaks_spectrum.dat"));
}

TEST_F(Exports, AFailedWriteKeepsTheOldFile) {
    TemporaryFolder folder;
    const fs::path target = folder.path / "spectrum.dat";
    const std::string old = "the old export\n";
    std::ofstream(target) << old;
    model.FileName = target.string();

    // Files may not grow beyond 16 bytes: the write fails part-way, as on a full disk.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return an error that the export can report, so this must come before the limit is
    // lowered.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = limit;
    // Lowering the soft limit alone leaves the hard one in place, so the old value can be restored
    // without privileges.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = ExportSpectrumFile(model);
    // The limit holds for each file this process writes, a test report included, so it is lifted
    // before the checks.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(f.display.messages, std::vector<std::string>{"Error in writing file"});
    EXPECT_EQ(Bytes(target), old);
    EXPECT_EQ(folder.files(), 1u);  // no temporary file left beside it

    // A folder that does not exist: nothing is created.
    f.display.messages.clear();
    model.FileName = (folder.path / "no such folder" / "table.par").string();
    EXPECT_FALSE(ExportPeakParameterFile(model));
    EXPECT_EQ(f.display.messages, std::vector<std::string>{"Error in writing file"});
    // The count is still the old export alone, which also shows that the missing folder was not
    // created.
    EXPECT_EQ(folder.files(), 1u);
}

}  // namespace
