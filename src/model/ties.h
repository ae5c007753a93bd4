// Ties between peaks: a tied parameter follows the same parameter of its reference peak,
// value = reference value "+", "-", "*" or "/" the tie's operand.
#pragma once

#include "model/model.h"

namespace corvane {

enum class TieParam { Position, Area, FWHM, GL };

// The constraint block of one parameter of slot p (a valid slot).
ParamConstraint& TieBlock(Model& model, TieParam param, int p);

// Sets the parameter of slot q from slot ref by the tie stored in q's block. A result that is
// not finite (a "/" 0 tie from a file, an overflow) or a GL beyond 16 bits leaves q unchanged.
void ApplyConstraint(Model& model, TieParam param, int ref, int q);
void ApplyPositionConstraint(Model& model, int ref, int q);
void ApplyAreaConstraint(Model& model, int ref, int q);
void ApplyFWHMConstraint(Model& model, int ref, int q);
void ApplyGLConstraint(Model& model, int ref, int q);

// After the parameter of slot p has changed: every in-use peak tied to p, directly or through a
// chain, recomputed once, lowest changed slot visited first; cycles from a file end.
void Propagate(Model& model, TieParam param, int p);
void PropagatePosition(Model& model, int p);
void PropagateArea(Model& model, int p);
void PropagateFWHM(Model& model, int p);
void PropagateGL(Model& model, int p);

// One pass over the references in slot order (blocks Position, FWHM, Area, GL), applying the
// ties to every reference that has dependants.
void ApplyAllConstraints(Model& model);

}  // namespace corvane
