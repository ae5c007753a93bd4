// A peak's values as every peak table writes them (the exported table and the printed page).
#pragma once

#include <string>

#include "model/model.h"

namespace corvane {

struct PeakRowTexts {
    std::string position;  // "#0.000"
    std::string area;      // "#######0.000"
    std::string fwhm;      // "0.000"
    std::string gl;        // "#0"
};

PeakRowTexts PeakRow(const Peak& peak);

}  // namespace corvane
