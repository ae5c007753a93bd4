// The Kratos export into the current region. The file is read and checked whole first: a file
// that is refused leaves the region, its peaks and the windows as they were.
#include <algorithm>
#include <fstream>

#include "files/imports.h"
#include "files/kratos.h"
#include "model/background.h"
#include "model/display.h"
#include "model/numtext.h"
#include "model/redraw.h"
#include "model/removal.h"
#include "model/xps.h"

namespace corvane {

namespace {

constexpr const char* ErrorReading = "Error in reading file";
constexpr std::size_t DescriptionLength = 128;

// The file's bytes; none when it cannot be read or holds more than the reader takes.
std::optional<std::string> LoadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(KratosMaxCharacters + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return std::nullopt;
    const auto read = static_cast<std::size_t>(in.gcount());
    if (read > KratosMaxCharacters) return std::nullopt;
    text.resize(read);
    return text;
}

// The slots the file's peaks may take: the free ones and those of the region, which the import
// empties first; never more than a region holds.
int PeakRoom(const Model& model, int r) {
    const auto room = std::count_if(model.Peaks.begin(), model.Peaks.end(),
                                    [r](const Peak& p) { return !p.InUse || p.RegionIndex == r; });
    return std::min(static_cast<int>(room), MaxPeaksPerRegion);
}

// The file's points and region section into g, its arrays sized for the points.
void PutSpectrum(Region& g, const KratosFile& file) {
    const int n = static_cast<int>(file.x.size());
    AllocateRegionArrays(g, n);
    g.NPoints = static_cast<std::int16_t>(n);
    std::copy(file.x.begin(), file.x.end(), g.X.begin() + 1);
    std::copy(file.y.begin(), file.y.end(), g.Y.begin() + 1);
    if (!file.region) return;
    g.RegionNumber = file.region->number;
    g.Caption = file.region->caption;
    g.BGLow = file.region->bgLow;
    g.BGHigh = file.region->bgHigh;
    g.BGType = file.region->bgType;
}

bool HasPeaks(const KratosFile& file) { return file.region && !file.region->peaks.empty(); }

// The peaks into the lowest free slots, in file order, with their buttons; the room was
// counted before the region was emptied, so every peak finds a slot.
void PutPeaks(Model& model, int r, const std::vector<KratosPeak>& peaks) {
    Region& g = model.Regions[r];
    Display& ui = model.display();
    int placed = 0;
    for (int s = 0; s < PeakSlotCount && placed < static_cast<int>(peaks.size()); ++s) {
        if (model.Peaks[s].InUse) continue;
        const KratosPeak& from = peaks[static_cast<std::size_t>(placed)];
        Peak& p = model.Peaks[s];
        p.InUse = True;
        p.PeakName = from.name;
        p.GL = from.gl;
        p.PeakType = 1;
        p.Splitting = 0;
        p.RegionIndex = static_cast<std::int16_t>(r);
        p.Position = from.position;
        p.Height = from.height;
        p.FWHM = from.fwhm;
        p.PositionFixed = p.FWHMFixed = p.AreaFixed = 0;
        p.GLFixed = 1;
        p.TS = 0;
        p.TL = 1.0f;
        g.PeakIndex[placed] = static_cast<std::int16_t>(s);
        const int button = MaxPeaksPerRegion * r + placed;
        ui.setPeakButtonCaption(button, numtext::PlainText(s));
        ui.setPeakButtonEnabled(button, true);
        ++placed;
    }
    g.NPeaks = static_cast<std::int16_t>(placed);
    g.HasBackground = placed > 0 ? True : False;
    // A counter kept with the data file; it must not wrap.
    model.TotalPeaks = static_cast<std::int16_t>(std::min(model.TotalPeaks + placed, 32767));
}

}  // namespace

void ImportKratosText(Model& model, std::string_view text) {
    const int r = model.CurRegion;
    if (!ValidRegion(r)) return;
    Display& ui = model.display();
    const KratosFile file = ParseKratos(text, PeakRoom(model, r));
    if (file.failure == KratosFile::Failure::TooManyPeaks) {
        ui.beep();
        ui.message("Too many peaks");
        return;
    }
    if (file.failure != KratosFile::Failure::None) return ui.message(file.message.empty() ? ErrorReading : file.message);
    // Background limits that give no fit window over these points refuse the file too.
    if (HasPeaks(file)) {
        Region staged = model.Regions[r];
        PutSpectrum(staged, file);
        if (!CanRecalculate(staged)) return ui.message(ErrorReading);
    }

    RemoveRegion(model);
    PutSpectrum(model.Regions[r], file);
    if (ui.descriptionText().empty()) {
        model.DataDescription = file.comment.substr(0, DescriptionLength);
        ui.setDescription(model.DataDescription);
    }
    if (file.region) PutPeaks(model, r, file.region->peaks);
    SetRegionLimits(model);
    if (model.Regions[r].HasBackground) RecalculateImportedRegion(model);
    model.Regions[r].HasData = True;
    RedrawRegion(model);
    ColourRegionButtons(model);
}

void ImportKratosFile(Model& model) {
    if (!ValidRegion(model.CurRegion)) return;
    if (const auto text = LoadText(model.FileName)) return ImportKratosText(model, *text);
    model.display().message(ErrorReading);
}

}  // namespace corvane
