// The peak line shapes (GL sum with its tail, GL product), the s, p, d, f doublets, and the
// conversions between a peak's area and its height.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace corvane {

void InitialiseGLTables(Model& model);

// The value at binding energy x of a peak whose first line lies at E0. Any PeakType other than
// 1 to 4 gives 0, and so does a width of 0 or less.
float PeakFunction(const Model& model, float x, float E0, float Area, float FWHM, std::int16_t GL,
                   float Splitting, std::int16_t PeakType, float TS, float TL);
float PeakFunctionS(const Model& model, float x, float E0, float Area, float FWHM, std::int16_t GL,
                    float TS, float TL);

// A peak's line shape with all that does not depend on the energy worked out once, for curves
// of many points; its value at x is exactly PeakFunction's.
class LineShape {
public:
    LineShape(const Model& model, float E0, float Area, float FWHM, std::int16_t GL, float Splitting,
              std::int16_t PeakType, float TS, float TL);

    float operator()(float x) const {
        if (count == 2) return static_cast<float>(static_cast<double>(Value(lines[0], x)) + Value(lines[1], x));
        return count == 1 ? Value(lines[0], x) : 0.0f;
    }

    // The values at x[0] .. x[n - 1] into v, each the very float that operator() gives: one loop
    // over the points for each line form, the exponentials taken a block at a time.
    void Values(const float* x, float* v, int n) const;

    // Built from the same numbers throughout (bit for bit), so the same value everywhere.
    bool operator==(const LineShape& other) const;

private:
    enum class Form { None, Sum, Gaussian, Lorentzian, Product };
    struct Line {
        Form form = Form::None;
        double E0 = 0, width = 1, H = 0, m = 0;
        bool tail = false;
        double HTS = 0, TL = 1;
    };
    static Line MakeLine(const Model& model, float E0, float Area, float FWHM, std::int16_t GL, float TS, float TL);
    static float Value(const Line& line, float x);
    static void LineValues(const Line& line, const float* x, float* v, int n);
    static bool Same(const Line& a, const Line& b);

    Line lines[2];
    int count = 0;
};

// Area over (height times FWHM) of one GL-sum line, tail included.
float GLSumAreaFactor(std::int16_t GL, float TS, float TL);

// Height of the first line in units of the current region's HeightUnit, and back.
float AreaToHeight(const Model& model, float Area, float FWHM, std::int16_t GL, std::int16_t PeakType,
                   float TS, float TL);
float HeightToArea(const Model& model, double Height, float FWHM, std::int16_t GL,
                   std::int16_t PeakType, float TS, float TL);

// Measures the width at half maximum of slot p and writes it into the peak dialog's readout.
void ShowActualFWHM(Model& model, int p);

}  // namespace corvane
