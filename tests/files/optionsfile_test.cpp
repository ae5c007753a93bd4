// The options file: the 206 bytes as their layout describes them, read and saved again byte for
// byte, the 204-byte file, values taken as stored, short files and failed saves.
#include "files/optionsfile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "file_fixture.h"

using namespace filetest;

namespace {

// Distinct values everywhere, levels 2 and 4 unused with their values stored.
FitOptions Distinct() {
    FitOptions o;
    o.UseNewtonMethod = 1.0f;
    o.SearchTrials = 150;
    o.NewtonTrials = 40;
    o.Tolerance = 1e-6f;
    for (int L = 0; L < LevelCount; ++L) {
        const Flag use = L % 2 == 0 ? True : False;
        const float k = static_cast<float>(L + 1);
        o.PosSearch[L] = {use, 0.5f * k, 0.05f * k};
        o.AreaSearch[L] = {use, 20 * k, 2 * k};
        o.FWHMSearch[L] = {use, 0.3f * k, 0.02f * k};
        o.PosNewton[L] = {use, 0.01f * k};
        o.AreaNewton[L] = {use, 0.002f * k};
        o.FWHMNewton[L] = {use, 0.003f * k};
    }
    o.UseGLSum = True;
    return o;
}

// The file as its layout describes it: the method, the trials, the tolerance, then per level
// the three search records and the three Newton records, then the line shape.
std::string HandWrittenOptions(const FitOptions& o) {
    Le f;
    f.r4(o.UseNewtonMethod).i2(o.SearchTrials).i2(o.NewtonTrials).r4(o.Tolerance);
    for (int L = 0; L < LevelCount; ++L) {
        for (const SearchLevel* s : {&o.PosSearch[L], &o.AreaSearch[L], &o.FWHMSearch[L]}) f.i2(s->Use).r4(s->Range).r4(s->Step);
        for (const NewtonLevel* n : {&o.PosNewton[L], &o.AreaNewton[L], &o.FWHMNewton[L]}) f.i2(n->Use).r4(n->Delta);
    }
    f.i2(o.UseGLSum);
    return f.bytes;
}

class OptionsFile : public ::testing::Test {
protected:
    TempFolder folder;
    ModelFixture f;
    Model& model = f.model;
};

TEST_F(OptionsFile, ReadAsDescribedAndSavedByteForByte) {
    const std::string bytes = HandWrittenOptions(Distinct());
    ASSERT_EQ(bytes.size(), OptionsFileSize);
    model.FileName = folder.file("fit.opa");
    WriteBytes(model.FileName, bytes);
    ASSERT_TRUE(ReadOptionsFile(model));
    EXPECT_TRUE(f.display.messages.empty());
    EXPECT_EQ(f.display.calls, std::vector<std::string>{"ShowOptions"});
    const FitOptions& o = model.Options;
    EXPECT_EQ(o.UseNewtonMethod, 1.0f);
    EXPECT_EQ(o.SearchTrials, 150);
    EXPECT_EQ(o.NewtonTrials, 40);
    EXPECT_EQ(o.Tolerance, 1e-6f);
    EXPECT_EQ(o.AreaSearch[3].Use, False);
    EXPECT_EQ(o.AreaSearch[3].Range, 80.0f);
    EXPECT_EQ(o.FWHMSearch[2].Step, 0.02f * 3);
    EXPECT_EQ(o.PosNewton[2].Use, True);
    EXPECT_EQ(o.FWHMNewton[3].Delta, 0.003f * 4);
    EXPECT_EQ(o.UseGLSum, True);

    model.FileName = folder.file("again.opa");
    ASSERT_TRUE(SaveOptionsFile(model));
    EXPECT_EQ(ReadBytes(model.FileName), bytes);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"again.opa", "fit.opa"}));
}

// Without the line shape, UseGLSum keeps what it held, whichever it was; one byte of it is none.
TEST_F(OptionsFile, WithoutTheLineShapeUseGLSumStays) {
    for (const Flag held : {True, False}) {
        for (std::size_t size : {204, 205}) {
            SCOPED_TRACE(std::to_string(size) + (held ? " sum" : " product"));
            ModelFixture m;
            m.model.Options.UseGLSum = held;
            FitOptions stored = Distinct();
            stored.UseGLSum = held ? False : True;
            ASSERT_TRUE(ReadOptionsBytes(m.model, HandWrittenOptions(stored).substr(0, size)));
            EXPECT_TRUE(m.display.messages.empty());
            EXPECT_EQ(m.display.calls, std::vector<std::string>{"ShowOptions"});
            EXPECT_EQ(m.model.Options.UseGLSum, held);
            EXPECT_EQ(m.model.Options.SearchTrials, 150);
        }
    }
}

TEST_F(OptionsFile, ValuesAreTakenAsStored) {
    FitOptions odd = Distinct();
    odd.PosSearch[1].Range = -5;
    odd.SearchTrials = 0;
    odd.NewtonTrials = -3;
    odd.Tolerance = std::nanf("");
    odd.AreaNewton[0].Delta = -INFINITY;
    odd.UseNewtonMethod = 0.5f;
    odd.UseGLSum = 1;
    const std::string bytes = HandWrittenOptions(odd);
    ASSERT_TRUE(ReadOptionsBytes(model, bytes + "bytes after them"));
    EXPECT_EQ(model.Options.PosSearch[1].Range, -5.0f);
    EXPECT_EQ(model.Options.NewtonTrials, -3);
    EXPECT_TRUE(std::isnan(model.Options.Tolerance));
    EXPECT_EQ(model.Options.UseGLSum, 1);
    EXPECT_EQ(OptionsFileImage(model.Options), bytes);
}

TEST_F(OptionsFile, ShortOrMissingFilesChangeNothing) {
    model.Options = Distinct();
    const std::string bytes = HandWrittenOptions(FitOptions{});
    for (std::size_t size : {0, 1, 11, 12, 100, 203}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(ReadOptionsBytes(model, bytes.substr(0, size)));
        EXPECT_EQ(OptionsFileImage(model.Options), OptionsFileImage(Distinct()));
        EXPECT_EQ(f.display.calls, std::vector<std::string>{"message Error in reading file"});
        f.display.clear();
    }
    model.FileName = folder.file("default.opa");
    EXPECT_FALSE(ReadOptionsFile(model));
    EXPECT_EQ(f.display.calls, std::vector<std::string>{"message Error in reading file"});
}

TEST_F(OptionsFile, AFailedSaveLeavesThePreviousFile) {
    model.Options = Distinct();
    WriteBytes(folder.file("plain"), "a file, not a folder");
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
    WriteBytes(model.FileName, std::string(1000, 'x'));
    f.display.messages.clear();
    EXPECT_FALSE(WithFileSizeLimit(100, [&] { return SaveOptionsFile(model); }));
    EXPECT_EQ(f.display.messages, std::vector<std::string>{"Error in writing file"});
    EXPECT_EQ(ReadBytes(model.FileName), std::string(1000, 'x'));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"fit.opa", "plain"}));
    ASSERT_TRUE(SaveOptionsFile(model));
    EXPECT_EQ(ReadBytes(model.FileName), HandWrittenOptions(Distinct()));
}

}  // namespace
