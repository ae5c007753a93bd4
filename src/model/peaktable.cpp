/*
 * Formats a peak's table values with fixed patterns.
 */
#include "model/peaktable.h"

#include "model/numtext.h"

namespace corvane {

PeakRowTexts PeakRow(const Peak& peak) {
    // GL is cast because a 16-bit integer would be ambiguous between the float and double
    // overloads.
    return {numtext::PatternText(peak.Position, "#0.000"), numtext::PatternText(peak.Area, "#######0.000"),
            numtext::PatternText(peak.FWHM, "0.000"), numtext::PatternText(static_cast<double>(peak.GL), "#0")};
}

}  // namespace corvane
