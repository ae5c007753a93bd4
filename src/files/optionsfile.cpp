/*
 * Turns the fitting options into bytes and back. One template, OptionsImage, lists the fields for
 * both ByteWriter and ByteReader, so that saving and loading follow the same order. Loading fills
 * a copy and replaces the model's options only once the part before the line shape has been read
 * in full.
 */
#include "files/optionsfile.h"

#include "files/bytes.h"
#include "files/images.h"
#include "files/namedfile.h"
#include "model/display.h"

namespace corvane {

namespace {

// The 204 bytes before the line shape: the method, the trials, the tolerance, then the levels
// one after another, each with its six records.
template <class IO, class O>
void OptionsImage(IO& io, O& o) {
    // These four fields take 4 + 2 + 2 + 4 = 12 bytes, which leaves 192 of the 204 for the levels.
    // Another order would misread files already saved.
    io.r4(o.UseNewtonMethod);
    io.i2(o.SearchTrials);
    io.i2(o.NewtonTrials);
    io.r4(o.Tolerance);
    for (int L = 0; L < LevelCount; ++L) {
        SearchLevelImage(io, o.PosSearch[L]);
        SearchLevelImage(io, o.AreaSearch[L]);
        SearchLevelImage(io, o.FWHMSearch[L]);
        NewtonLevelImage(io, o.PosNewton[L]);
        NewtonLevelImage(io, o.AreaNewton[L]);
        NewtonLevelImage(io, o.FWHMNewton[L]);
    }
}

}  // namespace

std::string OptionsFileImage(const FitOptions& options) {
    ByteWriter out;
    OptionsImage(out, options);
    out.i2(options.UseGLSum);
    return out.bytes();
}

bool ReadOptionsBytes(Model& model, std::string_view bytes) {
    FitOptions read = model.Options;
    ByteReader in(bytes);
    OptionsImage(in, read);
    if (!in.ok()) {
        model.display().message("Error in reading file");
        return false;
    }
    // A single byte left over, as in a file of 205, is ignored, and so is anything past 206.
    if (in.left() >= 2) in.i2(read.UseGLSum);
    model.Options = read;
    model.display().showOptions();
    return true;
}

bool ReadOptionsFile(Model& model) { return ReadNamedFile(model, ReadOptionsBytes); }

bool SaveOptionsFile(const Model& model) { return WriteNamedFile(model, OptionsFileImage(model.Options)); }

}  // namespace corvane
