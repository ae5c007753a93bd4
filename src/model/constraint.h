// The constraint dialog's operations on one parameter of the current peak: the dialog filled from
// the stored tie and search range, and read back, checked and stored.
#pragma once

#include <optional>

#include "model/model.h"
#include "model/ties.h"

namespace corvane {

// The peak the peak and constraint dialogs work on: CurPeak, in use, in the current region, which
// holds data and a background.
bool EditablePeak(const Model& model);

// Fills the constraint dialog from CurPeak's block of `param` and shows it. Stored limits outside
// the parameter's domain are pulled into it first, in the stored block itself.
void ShowConstraint(Model& model, TieParam param);
void ShowPositionConstraint(Model& model);
void ShowAreaConstraint(Model& model);
void ShowFWHMConstraint(Model& model);
void ShowGLConstraint(Model& model);

// Reads the dialog back into CurPeak's block of `param`: the tie (reference, operator, operand),
// then the search range; hides the dialog. A refused entry shows its message and leaves the
// dialog shown, with what came before the refusal stored. False when something was refused.
bool AcceptConstraint(Model& model, TieParam param);
void AcceptPositionConstraint(Model& model);
void AcceptAreaConstraint(Model& model);
void AcceptFWHMConstraint(Model& model);
void AcceptGLConstraint(Model& model);

// Whether following the ties of `param` from ref leads to peak. A walk that leaves the slots
// ends there (no cycle); one that goes on for more steps than there are slots is going round a
// cycle (ties from a file) and counts as circular.
bool IsCircular(const Model& model, TieParam param, int peak, int ref);
bool IsCircularPosition(const Model& model, int peak, int ref);
bool IsCircularArea(const Model& model, int peak, int ref);
bool IsCircularFWHM(const Model& model, int peak, int ref);
bool IsCircularGL(const Model& model, int peak, int ref);

// The dialog's parameter code (CntParam) of a parameter, and back; none for a code of no
// parameter.
std::int16_t CntParamOf(TieParam param);
std::optional<TieParam> TieParamOfCnt(int code);

}  // namespace corvane
