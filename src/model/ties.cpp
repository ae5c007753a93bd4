/*
 * Computes tied peak parameters from the peaks they refer to. ApplyConstraint does the one step:
 * it reads the reference's value, combines it with the operator and operand stored in the tied
 * slot, and writes the result. Propagate repeats that step outward from one changed peak, while
 * ApplyAllConstraints sweeps all slots once. The ties are only read here; the peaks are what
 * changes.
 */
#include "model/ties.h"

#include <cmath>
#include <optional>

#include "model/numtext.h"

namespace corvane {

namespace {

// The reference value combined with the operand; none for an unknown operator.
std::optional<double> Combine(double value, std::int16_t op, float arg) {
    switch (op) {
        case 0: return value + arg;
        case 1: return value - arg;
        case 2: return value * arg;
        case 3: return value / arg;
        default: return std::nullopt;
    }
}

}  // namespace

ParamConstraint& TieBlock(Model& model, TieParam param, int p) { return model.Constraints[p].*FieldsOf(param).block; }

// Linked is not tested here, so the callers that walk the slots do it first.
void ApplyConstraint(Model& model, TieParam param, int ref, int q) {
    if (!ValidSlot(ref) || !ValidSlot(q)) return;
    const ParamConstraint& tie = TieBlock(model, param, q);
    Peak& tied = model.Peaks[q];
    const auto value = Combine(ParamValue(model.Peaks[ref], param), tie.ArgType, tie.Arg);
    if (!value) return;
    // GL has to leave before the last line: its table entry has a null float member, which
    // ParameterOf would dereference.
    if (param == TieParam::GL) {
        // Not limited to 0..100 here; the line shapes take care of that.
        if (const auto gl = numtext::ToInt16(static_cast<float>(*value))) tied.GL = *gl;
        return;
    }
    // Tested after narrowing, since a finite double such as 1e300 is infinite as a float.
    if (std::isfinite(static_cast<float>(*value))) ParameterOf(tied, param) = static_cast<float>(*value);
}

void ApplyPositionConstraint(Model& model, int ref, int q) { ApplyConstraint(model, TieParam::Position, ref, q); }
void ApplyAreaConstraint(Model& model, int ref, int q) { ApplyConstraint(model, TieParam::Area, ref, q); }
void ApplyFWHMConstraint(Model& model, int ref, int q) { ApplyConstraint(model, TieParam::FWHM, ref, q); }
void ApplyGLConstraint(Model& model, int ref, int q) { ApplyConstraint(model, TieParam::GL, ref, q); }

// Changed marks a slot waiting to be visited, Done one already visited. With 5 tied to 2 and 1
// tied to 5, a start at 2 recomputes 5, visits 5 and recomputes 1, then finds nothing tied to 1
// and returns. No slot is visited twice, which is what ends a cycle.
void Propagate(Model& model, TieParam param, int p) {
    if (!ValidSlot(p)) return;
    std::array<ChangeMark, PeakSlotCount> marks;
    marks.fill(model.BlankMark);
    int cur = p;
    for (;;) {
        for (int j = 0; j < PeakSlotCount; ++j) {
            const ParamConstraint& tie = TieBlock(model, param, j);
            if (j != cur && model.Peaks[j].InUse && tie.Linked && tie.RefPeak == cur) {
                marks[j].Changed = True;
                ApplyConstraint(model, param, cur, j);
            }
        }
        marks[cur].Done = True;
        int next = -1;
        for (int j = 0; j < PeakSlotCount && next < 0; ++j) {
            if (marks[j].Changed && !marks[j].Done) next = j;
        }
        if (next < 0) return;
        cur = next;
    }
}

void PropagatePosition(Model& model, int p) { Propagate(model, TieParam::Position, p); }
void PropagateArea(Model& model, int p) { Propagate(model, TieParam::Area, p); }
void PropagateFWHM(Model& model, int p) { Propagate(model, TieParam::FWHM, p); }
void PropagateGL(Model& model, int p) { Propagate(model, TieParam::GL, p); }

void ApplyAllConstraints(Model& model) {
    for (int p = 0; p < PeakSlotCount; ++p) {
        for (TieParam param : {TieParam::Position, TieParam::FWHM, TieParam::Area, TieParam::GL}) {
            // The flag on the reference gates the inner scan: without it, ties to p are not
            // applied in this pass.
            if (!TieBlock(model, param, p).HasDependants) continue;
            for (int j = 0; j < PeakSlotCount; ++j) {
                const ParamConstraint& tie = TieBlock(model, param, j);
                if (tie.Linked && tie.RefPeak == p) ApplyConstraint(model, param, p, j);
            }
        }
    }
}

}  // namespace corvane
