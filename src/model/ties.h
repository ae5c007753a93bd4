// Ties between peaks: a tied parameter follows the same parameter of its reference peak,
// value = reference value "+", "-", "*" or "/" the tie's operand.
#pragma once

#include <array>
#include <cstddef>

#include "model/model.h"

namespace corvane {

enum class TieParam { Position, Area, FWHM, GL };

// What each parameter of a peak is made of: its value, its fixed flag (0 free, 1 fixed), its
// constraint block, and its search and Newton's-method levels in the options. The per cent
// Lorentzian's value is the integer GL and the options give it no levels: those are null for it.
struct ParamFields {
    TieParam param;
    float Peak::*real;
    std::int16_t Peak::*fixed;
    ParamConstraint PeakConstraint::*block;
    std::array<SearchLevel, LevelCount> FitOptions::*search;
    std::array<NewtonLevel, LevelCount> FitOptions::*newton;
};

// In the order of the constraint record: Position, Area, FWHM, GL.
inline constexpr std::array<ParamFields, 4> ParamTable{{
    {TieParam::Position, &Peak::Position, &Peak::PositionFixed, &PeakConstraint::Position, &FitOptions::PosSearch,
     &FitOptions::PosNewton},
    {TieParam::Area, &Peak::Area, &Peak::AreaFixed, &PeakConstraint::Area, &FitOptions::AreaSearch,
     &FitOptions::AreaNewton},
    {TieParam::FWHM, &Peak::FWHM, &Peak::FWHMFixed, &PeakConstraint::FWHM, &FitOptions::FWHMSearch,
     &FitOptions::FWHMNewton},
    {TieParam::GL, nullptr, &Peak::GLFixed, &PeakConstraint::GL, nullptr, nullptr},
}};

inline const ParamFields& FieldsOf(TieParam param) { return ParamTable[static_cast<std::size_t>(param)]; }

// The value of a parameter, the per cent Lorentzian as its integer.
inline double ParamValue(const Peak& peak, TieParam param) {
    const ParamFields& f = FieldsOf(param);
    return f.real ? peak.*f.real : peak.GL;
}

// The value of a position, area or FWHM (not of the per cent Lorentzian, which is an integer).
inline float& ParameterOf(Peak& peak, TieParam param) { return peak.*FieldsOf(param).real; }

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
