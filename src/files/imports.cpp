/*
 * Brings spectra from four text formats into the model's region slots. Each file is read whole,
 * parsed into blocks and only then stored, so a file that cannot be read or yields no block leaves
 * the regions alone. The Leybold, PHI and VAMAS imports share FillSlots, which spreads the blocks
 * over successive slots; the two-column import fills just the current slot. Storing works on the
 * current region throughout, so that index must be valid before any import text function runs.
 */
#include "files/imports.h"

#include <algorithm>
#include <functional>

#include "files/spectrumfile.h"
#include "model/display.h"
#include "model/redraw.h"
#include "model/removal.h"
#include "model/xps.h"

namespace corvane {

namespace {

constexpr const char* ErrorReading = "Error Reading File";

// RemoveRegion is given no index: it is the current region that goes, so the slot to be filled
// must be selected first.
void EmptyIfHoldingData(Model& model) {
    if (model.Regions[model.CurRegion].HasData) RemoveRegion(model);
}

// The block's points into the current slot, which then holds data without background or peaks.
void StoreBlock(Model& model, const SpectrumBlock& block) {
    const int r = model.CurRegion;
    const int n = static_cast<int>(block.x.size());
    Region& region = model.Regions[r];
    region.Caption = FixedText(block.caption);
    AllocateRegionArrays(model, r, n);
    region.NPoints = static_cast<std::int16_t>(n);
    // Points are stored from index 1, so block point 0 becomes X[1] and the last one X[n].
    std::copy(block.x.begin(), block.x.end(), region.X.begin() + 1);
    std::copy(block.y.begin(), block.y.end(), region.Y.begin() + 1);
    region.HasData = True;
    region.HasBackground = False;
    region.NPeaks = 0;
    // Must come after NPoints and the copies, since the limits are taken from them.
    SetRegionLimits(model);
}

void ShowDescription(Model& model, const std::string& text) {
    model.DataDescription = text;
    model.display().setDescription(text);
}

// The blocks into the slots from the current one on, slot 9 followed by slot 0, each emptied
// first if it holds data; a block that could not be read leaves its slot as it was, so a file
// of which no block could be read changes nothing. The starting slot is current again at the
// end, also after a failure, and the windows show the model.
void FillSlots(Model& model, const SpectrumFile& file, const std::function<void(const SpectrumBlock&)>& before) {
    Display& ui = model.display();
    if (file.blocks.empty()) {
        if (file.failure != SpectrumFile::Failure::None) ui.message(file.message);
    } else {
        CurrentRegionScope current(model);
        // A block that failed counts as one more slot, so that the loop reaches it and its message
        // comes after the good blocks are stored. Two good blocks and a failed one make 3.
        const std::size_t slots = file.blocks.size() + (file.failure == SpectrumFile::Failure::InBlock ? 1 : 0);
        for (std::size_t i = 0; i < slots; ++i) {
            if (i > 0) {
                // Starting at slot 8, four blocks go to 8, 9, 0 and 1.
                const int next = (model.CurRegion + 1) % RegionCount;
                // Back at the start every slot has been used; going on would overwrite the first
                // block of this same file.
                if (next == current.start()) {
                    ui.message("Too many regions");
                    break;
                }
                current.select(next);
            }
            // The index just past the good blocks stands for the failed one: report it and leave
            // its slot alone.
            if (i == file.blocks.size()) {
                ui.message(file.message);
                break;
            }
            EmptyIfHoldingData(model);
            const SpectrumBlock& block = file.blocks[i];
            if (before) before(block);
            if (block.truncated) ui.message("Too many points.  Only 5000 points have been read.");
            StoreBlock(model, block);
        }
    }
    // The scope above has closed by now, so this draws the starting region and not the last one
    // filled.
    RedrawRegion(model);
    RefreshMainWindow(model);
}

std::optional<std::string> ReadFileOrSay(Model& model) {
    auto text = ReadWholeFile(model.FileName);
    if (!text) model.display().message(ErrorReadingFile);
    return text;
}

bool CurrentRegionValid(const Model& model) { return ValidRegion(model.CurRegion); }

}  // namespace

void SetRegionLimits(Model& model) {
    if (!CurrentRegionValid(model)) return;
    Region& r = model.Regions[model.CurRegion];
    // The starting values give way to the first larger or smaller point. A region without points
    // keeps them: maxima 0, minima 1e7.
    r.XMax = 0;
    r.YMax = 0;
    r.XMin = 1e7f;
    r.YMin = 1e7f;
    const int n = std::min({static_cast<int>(r.NPoints), LastIndex(r.X), LastIndex(r.Y)});
    for (int i = 1; i <= n; ++i) {
        if (r.X[i] > r.XMax) r.XMax = r.X[i];
        if (r.X[i] < r.XMin) r.XMin = r.X[i];
        if (r.Y[i] > r.YMax) r.YMax = r.Y[i];
        if (r.Y[i] < r.YMin) r.YMin = r.Y[i];
    }
}

void ImportLeyboldText(Model& model, std::string_view text) {
    const SpectrumFile file = ParseLeybold(text);
    // Parameters and description are replaced only when at least one block was read.
    if (!file.blocks.empty()) {
        ClearRegionParameters(model);
        ShowDescription(model, *file.description);
    }
    FillSlots(model, file, nullptr);
}

void ImportPhiText(Model& model, std::string_view text) {
    // The description is replaced with each block stored, so the last stored block's remains. A
    // block that finds no free slot does not change it.
    FillSlots(model, ParsePhi(text), [&](const SpectrumBlock& block) { ShowDescription(model, block.description); });
}

void ImportVAMASText(Model& model, std::string_view text) {
    const SpectrumFile file = ParseVamas(text);
    // Refused files change nothing.
    if (file.notVamas) {
        model.display().message("Not a VAMAS file");
        return;
    }
    // If parsing also failed, the file goes on to FillSlots, which can show the parser's own
    // message instead.
    if (file.notXps && file.failure == SpectrumFile::Failure::None) {
        model.display().message("Not an XPS file");
        return;
    }
    if (file.description) model.DataDescription = *file.description;
    FillSlots(model, file, nullptr);
}

void ImportAsciiText(Model& model, std::string_view text) {
    const SpectrumFile file = ParseTwoColumn(text);
    // Checked before the slot is emptied, so a file that fails to parse costs no data.
    if (file.failure != SpectrumFile::Failure::None) {
        model.display().message(file.message);
        return;
    }
    EmptyIfHoldingData(model);
    const SpectrumBlock& block = file.blocks.front();
    if (block.truncated) model.display().message("Only 5000 points have been read");
    ClearRegionParameters(model);
    StoreBlock(model, block);
    RedrawRegion(model);
    ColourRegionButtons(model);
}

void ImportLeyboldFile(Model& model) {
    // The text function indexes the region table with CurRegion, so an invalid index ends the
    // import here, before the file is read and without a message.
    if (!CurrentRegionValid(model)) return;
    if (const auto text = ReadFileOrSay(model)) ImportLeyboldText(model, *text);
}

void ImportPhiFile(Model& model) {
    if (!CurrentRegionValid(model)) return;
    if (const auto text = ReadFileOrSay(model)) ImportPhiText(model, *text);
}

void ImportVAMASFile(Model& model) {
    if (!CurrentRegionValid(model)) return;
    if (const auto text = ReadFileOrSay(model)) ImportVAMASText(model, *text);
}

void ImportAsciiFile(Model& model) {
    if (!CurrentRegionValid(model)) return;
    if (const auto text = ReadFileOrSay(model)) ImportAsciiText(model, *text);
}

}  // namespace corvane
