/*
 * Moves one parameter's tie and search range between the current peak's stored block and the
 * constraint dialog. The four parameters share the same code, told apart by a TieParam that
 * selects the block, the dialog code and the caption. Showing a block first corrects its stored
 * limits; accepting one checks the tie, stores it and updates the dependant marks on the
 * referenced peak's block, and only then checks and stores the range. The cycle test follows
 * stored ties from peak to peak.
 */
#include "model/constraint.h"

#include <array>
#include <cstddef>

#include "model/display.h"
#include "model/floatstore.h"
#include "model/numtext.h"

namespace corvane {

namespace {

using numtext::LeadingNumber;
using numtext::PlainText;

// The position in this list is the stored ArgType, so reordering it would change the meaning of
// ties already stored.
constexpr const char* Operators[] = {"+", "-", "*", "/"};

// What the dialog shows for each parameter, in the order of the parameter table.
struct CntParamInfo {
    std::int16_t code;
    const char* caption;
};
// Indexed by the TieParam value, so the rows must keep that order. The codes do not follow it: the
// second row has code 2 and the third code 1.
constexpr std::array<CntParamInfo, 4> CntParams{{
    {0, "Constraints for Peak Position"},
    {2, "Constraints for Peak Area"},
    {1, "Constraint for Peak FWHM"},
    {3, "Constraint for Peak %GL"},
}};

const CntParamInfo& InfoOf(TieParam param) { return CntParams[static_cast<std::size_t>(param)]; }

const ParamConstraint& Block(const Model& model, TieParam param, int p) {
    return model.Constraints[p].*FieldsOf(param).block;
}

// The raw energy range of the peak's own region, widened by a thousandth of an eV.
struct EnergyRange {
    float XMin, XMax;
    // For a region from 280 to 290 the accepted span is 279.999 to 290.001.
    double low() const { return static_cast<double>(XMin) - 0.001; }
    double high() const { return static_cast<double>(XMax) + 0.001; }
};

// Uses the region that owns the peak, not the current one; a peak without a valid region gets 0 to
// 0, which leaves only the thousandth either side.
EnergyRange RangeOfPeakRegion(const Model& model, int p) {
    const int r = model.Peaks[p].RegionIndex;
    if (!ValidRegion(r)) return {0, 0};
    return {model.Regions[r].XMin, model.Regions[r].XMax};
}

// Stored limits outside the parameter's domain are pulled back into it, High first.
void PullIntoDomain(const Model& model, TieParam param, int p, ParamConstraint& block) {
    switch (param) {
        case TieParam::Position: {
            const EnergyRange e = RangeOfPeakRegion(model, p);
            const float U = F(e.high()), L = F(e.low());
            // A limit outside on either side goes to its own end of the region, not to the nearest
            // one. With 280 to 290, a High of 295 or of 0 becomes 290 and a Low of 0 or of 295
            // becomes 280, so unset limits open the whole region.
            if (block.High > U) block.High = e.XMax;
            if (block.High < L) block.High = e.XMax;
            if (block.Low < L) block.Low = e.XMin;
            if (block.Low > U) block.Low = e.XMin;
            break;
        }
        case TieParam::Area:
        case TieParam::FWHM:
            if (block.High < 0) block.High = 0;
            if (block.Low < 0) block.Low = 0;
            break;
        case TieParam::GL:
            // A negative High opens to 100 instead of stopping at 0, and below a Low above 100
            // drops to 0, so a bad limit widens the range rather than closing it.
            if (block.High < 0) block.High = 100;
            if (block.High > 100) block.High = 100;
            if (block.Low < 0) block.Low = 0;
            if (block.Low > 100) block.Low = 0;
            break;
    }
}

// The message for typed limits outside the parameter's domain, High tested first; none when
// both lie in it.
const char* LimitsRefusal(const Model& model, TieParam param, int p, double lo, double hi) {
    switch (param) {
        case TieParam::Position: {
            const EnergyRange e = RangeOfPeakRegion(model, p);
            // One test for each limit is enough because the caller has already refused lo > hi: hi
            // under the top and lo over the bottom keep both inside.
            if (hi > e.high()) return "High BE value out of range";
            if (lo < e.low()) return "Low BE value out of range";
            return nullptr;
        }
        case TieParam::Area:
        case TieParam::FWHM:
            if (hi < 0 || lo < 0) return "Negative range value";
            return nullptr;
        case TieParam::GL:
            if (hi < 0 || hi > 100 || lo < 0 || lo > 100) return "Out of Range";
            return nullptr;
    }
    return nullptr;
}

std::int16_t OperatorOf(const std::string& text) {
    for (std::int16_t op = 0; op < 4; ++op) {
        if (text == Operators[op]) return op;
    }
    // Text that matches no operator, empty text included, counts as "+".
    return 0;
}

// Returns false so that a caller can show the message and leave in one statement.
bool Refuse(Display& ui, const char* text) {
    ui.message(text);
    return false;
}

}  // namespace

bool EditablePeak(const Model& model) {
    // Both indexes are checked before they are used to reach into Peaks and Regions.
    if (!ValidSlot(model.CurPeak) || !ValidRegion(model.CurRegion)) return false;
    const Peak& peak = model.Peaks[model.CurPeak];
    const Region& region = model.Regions[model.CurRegion];
    return peak.InUse && peak.RegionIndex == model.CurRegion && region.HasData && region.HasBackground;
}

std::int16_t CntParamOf(TieParam param) { return InfoOf(param).code; }

std::optional<TieParam> TieParamOfCnt(int code) {
    for (const ParamFields& f : ParamTable) {
        if (InfoOf(f.param).code == code) return f.param;
    }
    return std::nullopt;
}

void ShowConstraint(Model& model, TieParam param) {
    const int p = model.CurPeak;
    if (!ValidSlot(p)) return;
    Display& ui = model.display();
    model.Run.CntParam = CntParamOf(param);
    ui.setCntCaption(InfoOf(param).caption);
    ParamConstraint& block = TieBlock(model, param, p);
    ui.setCntField(CntField::PrPeak, PlainText(p));
    ui.setCntField(CntField::RefPeak, PlainText(static_cast<int>(block.RefPeak)));
    // A stored operator outside 0 to 3 has no text, so the field keeps what it showed before.
    if (block.ArgType >= 0 && block.ArgType < 4) ui.setCntField(CntField::ArgType, Operators[block.ArgType]);
    ui.setCntField(CntField::Arg, PlainText(block.Arg));
    ui.setCntField(CntField::Use, block.Linked ? "1" : "0");
    ui.setCntField(CntField::Range, block.RangeOn ? "1" : "0");
    // Must run before High and Low are written out, so that the dialog shows the corrected limits.
    // The block is a reference into the model, so merely showing the dialog can change stored
    // values.
    PullIntoDomain(model, param, p, block);
    ui.setCntField(CntField::High, numtext::BlankText(block.High));
    ui.setCntField(CntField::Low, numtext::BlankText(block.Low));
    ui.showCntForm();
}

void ShowPositionConstraint(Model& model) { ShowConstraint(model, TieParam::Position); }
void ShowAreaConstraint(Model& model) { ShowConstraint(model, TieParam::Area); }
void ShowFWHMConstraint(Model& model) { ShowConstraint(model, TieParam::FWHM); }
void ShowGLConstraint(Model& model) { ShowConstraint(model, TieParam::GL); }

// Every check of the tie comes before the first write, so a refused tie leaves the model as it
// was. The range is checked after the tie is stored: with Low 5 and High 3 the new tie stays,
// while the old limits and RangeOn remain.
bool AcceptConstraint(Model& model, TieParam param) {
    const int p = model.CurPeak;
    if (!ValidSlot(p)) return false;
    Display& ui = model.display();
    // The reference is checked as typed, before it is narrowed to a slot number.
    const double typedRef = numtext::RoundHalfEven(LeadingNumber(ui.cntField(CntField::RefPeak)));
    // Compared as a double because casting a number too large for int is undefined; an entry of -1
    // or 1e10 gives ref -1.
    const bool slot = typedRef >= 0 && typedRef < PeakSlotCount;
    const int ref = slot ? static_cast<int>(typedRef) : -1;
    const bool use = ui.cntField(CntField::Use) == "1";
    // The slot test must stay first, as ref may be -1 and would index Peaks. A peak tied to itself
    // is refused here, and an unused tie is not checked at all.
    if (use && (!slot || !model.Peaks[ref].InUse || ref == p)) return Refuse(ui, "Wrong Reference Peak");
    if (use && IsCircular(model, param, p, ref)) return Refuse(ui, "Circular Reference");
    const std::int16_t op = OperatorOf(ui.cntField(CntField::ArgType));
    const float arg = F(LeadingNumber(ui.cntField(CntField::Arg)));
    // Codes 2 and 3 are "*" and "/"; a zero operand is accepted with "+" and "-".
    if (use && (op == 2 || op == 3) && arg == 0) return Refuse(ui, "*0 or /0 not allowed");

    ParamConstraint& own = TieBlock(model, param, p);
    if (use) {
        ParamConstraint& reference = TieBlock(model, param, ref);
        reference.HasDependants = True;
        // Dependant holds a single slot, so the latest peak tied replaces an earlier one.
        reference.Dependant = static_cast<std::int16_t>(p);
        own.Linked = True;
    } else {
        // Cleared before the scan below, so that this peak no longer counts as a dependant of the
        // reference.
        own.Linked = False;
        // A reference that is no slot has no dependants to rescan.
        if (slot) {
            ParamConstraint& reference = TieBlock(model, param, ref);
            bool found = false;
            for (int j = 0; j < PeakSlotCount; ++j) {
                const ParamConstraint& other = TieBlock(model, param, j);
                if (other.Linked && other.RefPeak == ref) {
                    // The scan goes on after a match, so the highest dependant slot is the one
                    // kept: with 2 and 6 tied to ref, Dependant becomes 6.
                    reference.Dependant = static_cast<std::int16_t>(j);
                    found = true;
                }
            }
            reference.HasDependants = found ? True : False;
        }
    }
    // An unused reference beyond 16 bits cannot be kept: the stored one stays.
    if (const auto stored = numtext::ToInt16(typedRef)) own.RefPeak = *stored;
    own.ArgType = op;
    own.Arg = arg;

    if (ui.cntField(CntField::Range) != "1") {
        // Only the switch is cleared; the stored limits stay for the next time the dialog is
        // shown.
        own.RangeOn = False;
    } else {
        const double lo = LeadingNumber(ui.cntField(CntField::Low));
        const double hi = LeadingNumber(ui.cntField(CntField::High));
        // Equal limits pass.
        if (lo > hi) return Refuse(ui, "Range Invalid");
        if (const char* refusal = LimitsRefusal(model, param, p, lo, hi)) return Refuse(ui, refusal);
        own.RangeOn = True;
        own.High = F(hi);
        own.Low = F(lo);
    }
    ui.hideCntForm();
    return true;
}

// These wrappers drop the result, so their callers cannot tell a refusal from a success.
void AcceptPositionConstraint(Model& model) { AcceptConstraint(model, TieParam::Position); }
void AcceptAreaConstraint(Model& model) { AcceptConstraint(model, TieParam::Area); }
void AcceptFWHMConstraint(Model& model) { AcceptConstraint(model, TieParam::FWHM); }
void AcceptGLConstraint(Model& model) { AcceptConstraint(model, TieParam::GL); }

// With 5 tied to 7 and 7 tied to 3, asking for peak 3 and ref 5 steps from 5 to 7, finds 3 there
// and returns true. The new tie need not be stored yet, since the walk starts at ref.
bool IsCircular(const Model& model, TieParam param, int peak, int ref) {
    int k = ref;
    for (int step = 0; step < PeakSlotCount; ++step) {
        if (!ValidSlot(k)) return false;
        const ParamConstraint& block = Block(model, param, k);
        // An unlinked block ends the chain even if its RefPeak still names a slot.
        if (!block.Linked) return false;
        if (block.RefPeak == peak) return true;
        k = block.RefPeak;
    }
    // Reached when the ties loop without passing through peak, such as 5 to 6 and back to 5 when
    // asked about 3.
    return true;
}

bool IsCircularPosition(const Model& model, int peak, int ref) { return IsCircular(model, TieParam::Position, peak, ref); }
bool IsCircularArea(const Model& model, int peak, int ref) { return IsCircular(model, TieParam::Area, peak, ref); }
bool IsCircularFWHM(const Model& model, int peak, int ref) { return IsCircular(model, TieParam::FWHM, peak, ref); }
bool IsCircularGL(const Model& model, int peak, int ref) { return IsCircular(model, TieParam::GL, peak, ref); }

}  // namespace corvane
