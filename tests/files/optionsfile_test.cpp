// The options file: the 206 bytes as their layout describes them, read and saved again byte for
// byte, the 204-byte file, values taken as stored, short files and failed saves.
#include "files/optionsfile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "file_fixture.h"

using namespace filetest;

namespace {

// The file as its layout describes it: the method, the trials, the tolerance, then per level
// the three search records and the three Newton records, then the line shape.
std::string HandWrittenOptions(const FitOptions& o) {
    Le f;
    // These four fields take 4 + 2 + 2 + 4 = 12 bytes, and the short-file test cuts the image just
    // inside them at 11 and just behind them at 12.
    f.r4(o.UseNewtonMethod).i2(o.SearchTrials).i2(o.NewtonTrials).r4(o.Tolerance);
    for (int L = 0; L < LevelCount; ++L) {
        // A search record is 2 + 4 + 4 = 10 bytes and a Newton record 2 + 4 = 6, so a level takes
        // 3 * 10 + 3 * 6 = 48 bytes and four levels end at 12 + 4 * 48 = 204. Two records swapped
        // here would leave the size as it is, so a size check alone does not protect the order.
        for (const SearchLevel* s : {&o.PosSearch[L], &o.AreaSearch[L], &o.FWHMSearch[L]}) f.i2(s->Use).r4(s->Range).r4(s->Step);
        for (const NewtonLevel* n : {&o.PosNewton[L], &o.AreaNewton[L], &o.FWHMNewton[L]}) f.i2(n->Use).r4(n->Delta);
    }
    // The line shape is the last two bytes, at offsets 204 and 205, so an image cut to 204 bytes
    // loses this field and nothing else.
    f.i2(o.UseGLSum);
    return f.bytes;
}

class OptionsFile : public ::testing::Test {
protected:
    TempFolder folder;
    ModelFixture f;
    // A reference into f, which must stay declared above it because members are initialised in the
    // order of their declaration.
    Model& model = f.model;
};

// The expected bytes come from HandWrittenOptions and not from the program's writer, so a layout
// mistake that reader and writer share still shows up.
TEST_F(OptionsFile, ReadAsDescribedAndSavedByteForByte) {
    const std::string bytes = HandWrittenOptions(DistinctOptions());
    ASSERT_EQ(bytes.size(), OptionsFileSize);
    model.FileName = folder.file("fit.opa");
    WriteBytes(model.FileName, bytes);
    ASSERT_TRUE(ReadOptionsFile(model));
    EXPECT_TRUE(f.display.messages.empty());
    // The whole list of calls is compared: a successful read refreshes the options once and does
    // nothing else on the display.
    EXPECT_EQ(f.display.calls, std::vector<std::string>{"ShowOptions"});
    const FitOptions& o = model.Options;
    EXPECT_EQ(o.UseNewtonMethod, 1.0f);
    EXPECT_EQ(o.SearchTrials, 150);
    EXPECT_EQ(o.NewtonTrials, 40);
    EXPECT_EQ(o.Tolerance, 1e-6f);
    EXPECT_EQ(o.AreaSearch[3].Use, False);
    EXPECT_EQ(o.AreaSearch[3].Range, 80.0f);
    // The product is written out because 0.02f * 3 need not round to the same float as 0.06f, and
    // the comparison is exact.
    EXPECT_EQ(o.FWHMSearch[2].Step, 0.02f * 3);
    EXPECT_EQ(o.PosNewton[2].Use, True);
    EXPECT_EQ(o.FWHMNewton[3].Delta, 0.003f * 4);
    EXPECT_EQ(o.UseGLSum, True);

    model.FileName = folder.file("again.opa");
    ASSERT_TRUE(SaveOptionsFile(model));
    EXPECT_EQ(ReadBytes(model.FileName), bytes);
    // A temporary file left behind by the save would appear as a third name.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"again.opa", "fit.opa"}));
}

// Without the line shape, UseGLSum keeps what it held, whichever it was; one byte of it is none.
TEST_F(OptionsFile, WithoutTheLineShapeUseGLSumStays) {
    for (const Flag held : {True, False}) {
        for (std::size_t size : {204, 205}) {
            SCOPED_TRACE(std::to_string(size) + (held ? " sum" : " product"));
            ModelFixture m;
            m.model.Options.UseGLSum = held;
            FitOptions stored = DistinctOptions();
            // The file is given the opposite of the held flag, so a reader that used the missing
            // or half-present field would be caught whichever value was held.
            stored.UseGLSum = held ? False : True;
            // At 205 bytes one byte of the two-byte flag is there; the read must still succeed and
            // treat the flag as absent.
            ASSERT_TRUE(ReadOptionsBytes(m.model, HandWrittenOptions(stored).substr(0, size)));
            EXPECT_TRUE(m.display.messages.empty());
            EXPECT_EQ(m.display.calls, std::vector<std::string>{"ShowOptions"});
            EXPECT_EQ(m.model.Options.UseGLSum, held);
            EXPECT_EQ(m.model.Options.SearchTrials, 150);
        }
    }
}

TEST_F(OptionsFile, ValuesAreTakenAsStored) {
    FitOptions odd = DistinctOptions();
    odd.PosSearch[1].Range = -5;
    odd.SearchTrials = 0;
    odd.NewtonTrials = -3;
    // NaN compares unequal to itself, so the value read is tested with isnan, and the comparison
    // of the two images at the end covers its bits.
    odd.Tolerance = std::nanf("");
    odd.AreaNewton[0].Delta = -INFINITY;
    odd.UseNewtonMethod = 0.5f;
    odd.UseGLSum = 1;
    const std::string bytes = HandWrittenOptions(odd);
    // Bytes behind the 206 are ignored, and they do not come back when the options are written out
    // again.
    ASSERT_TRUE(ReadOptionsBytes(model, bytes + "bytes after them"));
    EXPECT_EQ(model.Options.PosSearch[1].Range, -5.0f);
    EXPECT_EQ(model.Options.NewtonTrials, -3);
    EXPECT_TRUE(std::isnan(model.Options.Tolerance));
    EXPECT_EQ(model.Options.UseGLSum, 1);
    EXPECT_EQ(OptionsFileImage(model.Options), bytes);
}

TEST_F(OptionsFile, ShortOrMissingFilesChangeNothing) {
    model.Options = DistinctOptions();
    // Default options are offered over distinct ones, so a reader that stored fields before
    // finding the file too short would alter the image compared below.
    const std::string bytes = HandWrittenOptions(FitOptions{});
    // The longest of these, 203, is one byte short of the 204 that make a file without the line
    // shape.
    for (std::size_t size : {0, 1, 11, 12, 100, 203}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(ReadOptionsBytes(model, bytes.substr(0, size)));
        EXPECT_EQ(OptionsFileImage(model.Options), OptionsFileImage(DistinctOptions()));
        EXPECT_EQ(f.display.calls, std::vector<std::string>{"message Error in reading file"});
        f.display.clear();
    }
    // No file of this name was created in the folder; a missing file gives the same message as a
    // short one.
    model.FileName = folder.file("default.opa");
    EXPECT_FALSE(ReadOptionsFile(model));
    EXPECT_EQ(f.display.calls, std::vector<std::string>{"message Error in reading file"});
}

TEST_F(OptionsFile, AFailedSaveLeavesThePreviousFile) {
    model.Options = DistinctOptions();
    WriteBytes(folder.file("plain"), "a file, not a folder");
    // One path leads through a folder that does not exist, the other through a plain file used as
    // a folder.
    for (const std::string& path : {folder.file("missing/fit.opa"), folder.file("plain/fit.opa")}) {
        SCOPED_TRACE(path);
        model.FileName = path;
        f.display.messages.clear();
        EXPECT_FALSE(SaveOptionsFile(model));
        EXPECT_EQ(f.display.messages, std::vector<std::string>{"Error in writing file"});
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"plain"});
    // A write that fails half way leaves the file as it was; one with room replaces it whole.
    model.FileName = folder.file("fit.opa");
    // The old content is longer than the 206 new bytes, so a save that wrote over it without
    // cutting it would leave x's behind.
    WriteBytes(model.FileName, std::string(1000, 'x'));
    f.display.messages.clear();
    // The limit of 100 lies inside the 206 bytes, so the write begins and then breaks off.
    EXPECT_FALSE(WithFileSizeLimit(100, [&] { return SaveOptionsFile(model); }));
    EXPECT_EQ(f.display.messages, std::vector<std::string>{"Error in writing file"});
    EXPECT_EQ(ReadBytes(model.FileName), std::string(1000, 'x'));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"fit.opa", "plain"}));
    ASSERT_TRUE(SaveOptionsFile(model));
    EXPECT_EQ(ReadBytes(model.FileName), HandWrittenOptions(DistinctOptions()));
}

// The options file the repository ships, which start-up reads when the program is started
// where it lies: the values the README gives, written by the program's own writer.
TEST(ShippedOptionsFile, HoldsTheOptionsTheReadmeGives) {
    const std::string path = CORVANE_SHIPPED_OPTIONS;
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), OptionsFileSize) << path;
    ModelFixture f;
    f.model.FileName = path;
    ASSERT_TRUE(ReadOptionsFile(f.model));
    const FitOptions& o = f.model.Options;
    EXPECT_EQ(o.UseNewtonMethod, 0.0f);  // the search method
    EXPECT_EQ(o.SearchTrials, 200);
    EXPECT_EQ(o.NewtonTrials, 200);
    EXPECT_EQ(o.Tolerance, 0.0f);
    EXPECT_EQ(o.UseGLSum, True);
    // Position and FWHM share one range and step, while the area has its own; delta serves the
    // Newton records of all three.
    const struct {
        float position, positionStep, area, areaStep, delta;
    } levels[] = {
        {0.5f, 0.1f, 10, 2, 0.05f},
        {0.1f, 0.02f, 2, 0.4f, 0.01f},
        {0.02f, 0.004f, 0.4f, 0.1f, 0.002f},
        {0.004f, 0.001f, 0.1f, 0.02f, 0.0005f},
    };
    for (int L = 0; L < LevelCount; ++L) {
        SCOPED_TRACE(L + 1);
        const auto& l = levels[L];
        for (const SearchLevel* s : {&o.PosSearch[L], &o.FWHMSearch[L]}) {
            EXPECT_EQ(s->Use, True);
            EXPECT_EQ(s->Range, l.position);
            EXPECT_EQ(s->Step, l.positionStep);
        }
        EXPECT_EQ(o.AreaSearch[L].Use, True);
        EXPECT_EQ(o.AreaSearch[L].Range, l.area);
        EXPECT_EQ(o.AreaSearch[L].Step, l.areaStep);
        for (const NewtonLevel* n : {&o.PosNewton[L], &o.AreaNewton[L], &o.FWHMNewton[L]}) {
            EXPECT_EQ(n->Use, True);
            EXPECT_EQ(n->Delta, l.delta);
        }
    }
    // Comparing bytes is stricter than the checks above: a Tolerance of negative zero would equal
    // 0.0f there but differ here.
    EXPECT_EQ(OptionsFileImage(o), bytes);
}

}  // namespace
