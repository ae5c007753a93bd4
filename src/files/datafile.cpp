/*
 * Converts the working state to the bytes of a data file and puts an opened file in its place.
 * Saving builds the whole image in memory before WriteNamedFile gets it. Opening reads into a
 * reset copy of the model, and only a copy that ReadDataImage accepts is moved over the real one,
 * after which the windows are brought up to date.
 */
#include "files/datafile.h"

#include "files/bytes.h"
#include "files/datafileread.h"
#include "files/images.h"
#include "files/namedfile.h"
#include "model/calintensities.h"
#include "model/display.h"
#include "model/numtext.h"
#include "model/redraw.h"
#include "model/xps.h"

namespace corvane {

namespace {

// The fit points of the region that owns slot p: the count ahead of its image.
std::int16_t OwnersFitPoints(const Model& model, const Peak& k) {
    return ValidRegion(k.RegionIndex) ? model.Regions[k.RegionIndex].NFit : std::int16_t{0};
}

// The windows show the state just read: what they showed before belongs to the one replaced,
// the dialogs' backups too.
void ShowOpenedState(Model& model) {
    Display& ui = model.display();
    ui.hidePeakForm();
    ui.hideBGForm();
    ui.hideCntForm();
    for (int i = 0; i < PeakButtonCount; ++i) {
        ui.setPeakButtonCaption(i, "");
        ui.setPeakButtonEnabled(i, false);
    }
    for (int r = 0; r < RegionCount; ++r) ui.setChi(r, "");
    ui.setDescription(model.DataDescription);
    CalAllFittedRegions(model);
    RefreshMainWindow(model);
    ui.setSumCS(numtext::PlainText(model.SumChi2));
    RedrawRegion(model);
}

}  // namespace

// The order of the fields is the format: ReadVersioned reads them back in the same sequence. Slots
// carry no number, so an empty one must still write its "DA", or every later record would land one
// slot too early.
std::string DataFileImage(const Model& model, const std::string& description) {
    ByteWriter out;
    out.raw(DataFileHeader);
    for (const Region& g : model.Regions) {
        if (!g.HasData) {
            out.raw("DA");
            continue;
        }
        out.raw("DP");
        out.i2(g.NPoints);
        RegionImage(out, g);
    }
    for (int p = 0; p < PeakSlotCount; ++p) {
        const Peak& k = model.Peaks[p];
        if (!k.InUse) {
            out.raw("DA");
            continue;
        }
        out.raw("DP");
        // The reader sizes the peak's curve with this count before it reads the curve itself.
        out.i2(OwnersFitPoints(model, k));
        PeakImage(out, k, PeakLayout::Current);
        ConstraintImage(out, model.Constraints[p]);
    }
    out.i2(model.CurPeak);
    PeakImage(out, model.SavedPeak, PeakLayout::Current);
    out.i2(model.TotalPeaks);
    out.r4(model.SumChi2);
    out.r4(model.ScaleArea);
    out.i2(model.CurRegion);
    out.taggedText(description.substr(0, SavedDescriptionLength));
    return out.bytes();
}

bool SaveDataFile(Model& model) {
    const std::string description = model.display().descriptionText().substr(0, SavedDescriptionLength);
    if (!WriteNamedFile(model, DataFileImage(model, description))) return false;
    // Set only after the write has succeeded, so a failed save leaves the old description in the
    // model.
    model.DataDescription = description;
    return true;
}

bool OpenDataBytes(Model& model, std::string_view bytes) {
    Model staged = model;
    // The copy is reset first, so that slots the file marks as empty do not keep records of the
    // state being replaced.
    ResetWorkingState(staged);
    switch (ReadDataImage(staged, bytes)) {
        // A refusal is shown through the untouched model; the half-filled copy is simply dropped.
        case DataFileRead::WrongFormat: model.display().message("Wrong file format"); return false;
        case DataFileRead::Damaged: model.display().message("Error in reading file"); return false;
        case DataFileRead::Accepted: break;
    }
    model = std::move(staged);
    ShowOpenedState(model);
    return true;
}

bool OpenDataFile(Model& model) { return ReadNamedFile(model, OpenDataBytes); }

}  // namespace corvane
