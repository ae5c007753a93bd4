/*
 * Moves background settings between the dialog's text boxes and the current region, and searches
 * for a Shirley slope or Tougaard B1 that suits the counts. Apply checks the typed text, writes it
 * to the region, recomputes, and puts the settings back if that fails. Both searches show each
 * trial in its box, compute its background and test it against FitY, yielding as they go. BGParam
 * is shared: a slope under type 0, B1 under type 2.
 */
#include "forms/bgform.h"

#include <cmath>
#include <optional>

#include "forms/busy.h"
#include "model/background.h"
#include "model/display.h"
#include "model/floatstore.h"
#include "model/numtext.h"
#include "model/redraw.h"

namespace corvane {

namespace {

using numtext::LeadingNumber;
using numtext::PlainText;

constexpr int ShirleyDoublings = 20;
// Doubling leaves the range hi/2 to hi; 21 halvings narrow it to hi/2^22, a few float steps.
constexpr int ShirleyBisections = 21;

// The region the dialog works on: the current one, when it holds data.
Region* DialogRegion(Model& model) {
    if (!ValidRegion(model.CurRegion)) return nullptr;
    Region& region = model.Regions[model.CurRegion];
    return region.HasData ? &region : nullptr;
}

bool Refuse(Display& ui) {
    ui.beep();
    return false;
}

struct Limits {
    double low, high;
};

// The limits within the raw energy range and in order, and the averaging one of its listed
// texts (stored at once); a refused entry resets its box and beeps.
std::optional<Limits> CheckLimitsAndAveraging(Model& model, Region& g) {
    Display& ui = model.display();
    const double low = LeadingNumber(ui.bgField(BGField::LBE));
    // Compared as floats because XMin is one: a typed 280.1 is less than the float nearest to it,
    // 280.100006, and a test in doubles would refuse the region's own limit.
    if (F(low) < g.XMin) {
        ui.setBGField(BGField::LBE, PlainText(g.XMin));
        return Refuse(ui), std::nullopt;
    }
    const double high = LeadingNumber(ui.bgField(BGField::HBE));
    if (F(high) > g.XMax) {
        ui.setBGField(BGField::HBE, PlainText(g.XMax));
        return Refuse(ui), std::nullopt;
    }
    // A low limit above XMax is caught here too, since high is no more than XMax by now.
    if (low >= high) {
        ui.setBGField(BGField::LBE, PlainText(g.XMin));
        ui.setBGField(BGField::HBE, PlainText(g.XMax));
        return Refuse(ui), std::nullopt;
    }
    const std::string averaging = ui.bgField(BGField::AverPt);
    if (averaging == "None") {
        g.AveragePoints = 1;
    } else if (averaging == "3" || averaging == "5" || averaging == "7" || averaging == "9") {
        g.AveragePoints = static_cast<std::int16_t>(averaging[0] - '0');
    } else {
        ui.setBGField(BGField::AverPt, "None");
        return Refuse(ui), std::nullopt;
    }
    return Limits{low, high};
}

// A parameter box taken as one number as a whole; a text that is not one (or not a float) is
// put back to `reset`.
std::optional<float> WholeParameter(Display& ui, BGField field, const char* reset) {
    const std::optional<double> value = numtext::WholeNumber(ui.bgField(field));
    if (value && std::isfinite(F(*value))) return F(*value);
    ui.setBGField(field, reset);
    ui.beep();
    return std::nullopt;
}

// The settings a failed recomputation must not leave behind.
struct Settings {
    std::int16_t type;
    float param, low, high;

    static Settings Of(const Region& g) { return {g.BGType, g.BGParam, g.BGLow, g.BGHigh}; }
    void restore(Region& g) const {
        g.BGType = type;
        g.BGParam = param;
        g.BGLow = low;
        g.BGHigh = high;
    }
};

// A flag set for a scope and reset on every path out of it.
template <typename T>
class ScopedSet {
public:
    ScopedSet(T& target, T during, T after) : target(target), after(after) { target = during; }
    // Writes the given end value, not the one found on entry, so scopes on one flag must not be
    // nested: the inner would end the outer's setting.
    ~ScopedSet() { target = after; }
    ScopedSet(const ScopedSet&) = delete;
    ScopedSet& operator=(const ScopedSet&) = delete;

private:
    T& target;
    T after;
};

// Applies the dialog; KeepAreas is on throughout, the redraw included.
bool Apply(Model& model, Region& g) {
    Display& ui = model.display();
    const std::optional<Limits> limits = CheckLimitsAndAveraging(model, g);
    if (!limits) return false;
    // A typed B1 of 0 becomes 3000 on the next line, before WholeParameter reads the box.
    if (LeadingNumber(ui.bgField(BGField::ShirleySlope)) == 0) ui.setBGField(BGField::ShirleySlope, "0");
    if (LeadingNumber(ui.bgField(BGField::TouB1)) == 0) ui.setBGField(BGField::TouB1, "3000");
    // Taken before the first of these fields is written; the refusals below, up to the
    // recomputation, leave them untouched.
    const Settings before = Settings::Of(g);
    const std::string type = ui.bgField(BGField::BG);
    if (type == "Shirley") {
        const auto slope = WholeParameter(ui, BGField::ShirleySlope, "0");
        if (!slope) return false;
        g.BGType = 0;
        g.BGParam = *slope;
    } else if (type == "Linear") {
        g.BGType = 1;
    } else if (type == "Tougaard") {
        const auto b1 = WholeParameter(ui, BGField::TouB1, "3000");
        if (!b1) return false;
        g.BGType = 2;
        g.BGParam = *b1;
    } else {
        ui.setBGField(BGField::BG, "Shirley");
        return Refuse(ui);
    }
    g.BGLow = F(limits->low);
    g.BGHigh = F(limits->high);
    const ScopedSet<Flag> keep(model.KeepAreas, True, False);
    if (!RecalculateRegion(model)) {
        before.restore(g);
        return Refuse(ui);
    }
    ui.setBGField(BGField::Area, PlainText(NetArea(g)));
    g.HasBackground = True;
    RedrawRegion(model);
    return true;
}

// How the running sum of a cost is kept: the start cost is a stored value, a float at every
// step; a trial's cost is compared with it unrounded.
enum class Sum { Float, Double };

// The squared misfit of fit points 1 to 10, each square in doubles.
double TenPointCost(const Region& g, Sum kept) {
    double cost = 0;
    for (int i = 1; i <= TougaardTrialPoints; ++i) {
        const double d = static_cast<double>(g.FitY[i]) - g.BGCurve[i];
        // As a float, a sum of 16777216 swallows a further square of 1; as a double it reaches
        // 16777217.
        cost = kept == Sum::Float ? F(cost + d * d) : cost + d * d;
    }
    return cost;
}

// What the Shirley search started on; a change of it under the search ends it.
struct SearchedRegion {
    int region;
    Flag data, background;
    std::int16_t type;

    static SearchedRegion Of(const Model& model) {
        const Region& g = model.Regions[model.CurRegion];
        return {model.CurRegion, g.HasData, g.HasBackground, g.BGType};
    }
    bool operator==(const SearchedRegion&) const = default;
};

}  // namespace

// The mean of FitY[i-4] to FitY[i+4] is rounded to a float before the comparison, and a background
// equal to it is not above. The end is also held within both arrays. With last = 10 only i = 5 is
// tested; below 10 no point is, and the answer is false.
bool ShirleyAboveData(const Region& g) {
    const int last = std::min(static_cast<int>(g.NFit), std::min(LastIndex(g.FitY), LastIndex(g.BGCurve)));
    for (int i = 5; i <= last - 5; ++i) {
        double sum = 0;
        for (int j = i - 4; j <= i + 4; ++j) sum += g.FitY[j];
        if (g.BGCurve[i] > F(sum / 9)) return true;
    }
    return false;
}

// Energies falling from point 1 give a positive step. The sum is rounded after each addition and
// each subtraction: counts 12 and 15 over a background of 10 and 11 run 12, 2, 17, 6, and a step
// of 0.1 makes the area 0.6.
float NetArea(const Region& g) {
    const float dE = F(static_cast<double>(g.FitX[1]) - g.FitX[2]);
    float sum = 0;
    for (int i = 1; i <= g.NFit; ++i) sum = F(F(static_cast<double>(sum) + g.FitY[i]) - static_cast<double>(g.BGCurve[i]));
    return F(static_cast<double>(sum) * dE);
}

bool ApplyBackgroundSettings(Model& model) {
    Region* g = DialogRegion(model);
    if (!g) return Refuse(model.display());
    return Apply(model, *g);
}

// Takes the background to sink as the slope grows. Doubling normally stops at the first slope no
// longer above the data, so the slope sought lies between its half and itself. From 100, with 200
// above and 400 clear, the bisection tries 300, then 350 if 300 is above or 250 if it is not.
void OptimiseShirleySlope(Model& model) {
    Region* g = DialogRegion(model);
    if (!g || g->BGType != 0 || !ShirleyAboveData(*g)) return;
    Display& ui = model.display();
    const SearchedRegion searched = SearchedRegion::Of(model);
    const ScopedSet<bool> running(model.Run.ShirleySearchRunning, true, false);
    // One trial: the slope into its box, the background, the plot, a yield, the test. None
    // when the region changed meanwhile.
    struct Trial {
        bool finite, above;
    };
    auto trial = [&]() -> std::optional<Trial> {
        ui.setBGField(BGField::ShirleySlope, PlainText(g->BGParam));
        const bool finite = CalShirleyBackground(model);
        ui.plotSpectrum();
        ui.plotFit();
        ui.yield();
        // The yield may have let the region or its background change; g is then no longer what the
        // search started on and must not be written again.
        if (!(SearchedRegion::Of(model) == searched)) return std::nullopt;
        return Trial{finite, finite && ShirleyAboveData(*g)};
    };

    g->BGParam = F(LeadingNumber(ui.bgField(BGField::ShirleySlope)));
    // Doubling 0 would stay at 0. The start itself is not tried: from 1 the first trial is 2.
    if (g->BGParam == 0) g->BGParam = 1;
    bool above = true;
    for (int doubling = 0; above && doubling < ShirleyDoublings; ++doubling) {
        const float previous = g->BGParam;
        const float doubled = F(2.0 * previous);
        if (!std::isfinite(doubled)) break;  // the last finite slope is the top
        g->BGParam = doubled;
        auto result = trial();
        if (!result) return;
        if (!result->finite) {
            // Goes back to the slope before and tries it again, so that box, curve and plot agree;
            // the break makes it the upper end.
            g->BGParam = previous;
            if (!(result = trial())) return;
            break;
        }
        above = result->above;
    }
    double lo = g->BGParam / 2.0, hi = g->BGParam;
    for (int step = 0; step < ShirleyBisections; ++step) {
        g->BGParam = F((lo + hi) / 2);
        const auto result = trial();
        if (!result) return;
        (result->above ? lo : hi) = g->BGParam;
    }
    ui.plotSpectrum();
    ui.plotFit();
}

void OptimiseTougaardB1(Model& model) {
    Region* g = DialogRegion(model);
    if (!g || g->BGType != 2) return;
    Display& ui = model.display();
    Apply(model, *g);
    // Ten fit points score a trial: a shorter window has nothing sound to score.
    if (g->NFit < TougaardTrialPoints || LastIndex(g->FitY) < TougaardTrialPoints) {
        ui.beep();
        return;
    }
    double best = g->BGParam;
    bool trialWon = false;
    float cost = F(TenPointCost(*g, Sum::Float));
    // Each pass reaches just short of one step of the pass before, to either side. From 3000 the
    // first tries 300 to 5700 in steps of 300; if 3300 wins, the second tries 3003 to 3597 in
    // steps of 33.
    for (double D : {10.0, 100.0, 1000.0}) {
        // Fixed for the whole pass: a win moves best, but the remaining factors still apply to
        // this centre.
        const float x0 = F(best);
        for (int k = -9; k <= 9; ++k) {
            const double t = x0 * (1 + k / D);
            const std::string text = PlainText(t);
            ui.setBGField(BGField::TouB1, text);
            // The region is not compared again after this yield, so the search relies on the
            // working windows being locked, as BusyScope does for the button.
            ui.yield();
            if (!CalTougaardTenPoints(model, text)) continue;
            const double trialCost = TenPointCost(*g, Sum::Double);
            if (trialCost < cost) {
                cost = F(trialCost);
                best = t;
                trialWon = true;
            }
        }
    }
    // Without a win, best is still a widened float: 3000.1 would be 3000.10009765625 as a double,
    // so it is narrowed again before it becomes text.
    ui.setBGField(BGField::TouB1, trialWon ? PlainText(best) : PlainText(F(best)));
    g->BGParam = F(best);
    // The trials were scored on ten points and the last need not have been the best, so the curve
    // is computed anew from the stored B1.
    CalTougaardBackground(model);
    ui.plotSpectrum();
    ui.plotFit();
}

void BGAcceptClick(Model& model) {
    if (model.Run.ShirleySearchRunning) return model.display().beep();
    ApplyBackgroundSettings(model);
}

void ShirleyOptimiseClick(Model& model) {
    if (model.Run.ShirleySearchRunning) return model.display().beep();
    OptimiseShirleySlope(model);
}

void TougaardOptimiseClick(Model& model) {
    Display& ui = model.display();
    if (model.Run.ShirleySearchRunning) return ui.beep();
    const BusyScope busy(model);
    Region* g = DialogRegion(model);
    if (!g || ui.bgField(BGField::BG) != "Tougaard") return ui.beep();
    const std::optional<Limits> limits = CheckLimitsAndAveraging(model, *g);
    if (!limits) return;
    const Settings before = Settings::Of(*g);
    // The search returns at once on a type other than 2, so a region with a Shirley or linear
    // background is switched first. BGParam stays as it is: Apply, called by the search, takes B1
    // from its box.
    g->BGType = 2;
    g->BGLow = F(limits->low);
    g->BGHigh = F(limits->high);
    if (!RecalculateRegion(model)) {
        before.restore(*g);
        return ui.beep();
    }
    g->HasBackground = True;
    OptimiseTougaardB1(model);
    if (!RecalculateRegion(model)) return ui.beep();
    ui.setBGField(BGField::Area, PlainText(NetArea(*g)));
    RedrawRegion(model);
}

void FillBackgroundDialog(Model& model) {
    Region* g = DialogRegion(model);
    if (!g) return;
    Display& ui = model.display();
    ui.showBGForm("Region " + PlainText(model.CurRegion + 1));
    if (!g->HasBackground) {
        ui.setBGField(BGField::LBE, PlainText(g->XMin));
        ui.setBGField(BGField::HBE, PlainText(g->XMax));
        ui.setBGField(BGField::AverPt, "None");
        ui.setBGField(BGField::BG, "Shirley");
        return;
    }
    ui.setBGField(BGField::LBE, PlainText(g->BGLow));
    ui.setBGField(BGField::HBE, PlainText(g->BGHigh));
    switch (g->AveragePoints) {
        case 1: ui.setBGField(BGField::AverPt, "None"); break;
        case 3:
        case 5:
        case 7:
        case 9: ui.setBGField(BGField::AverPt, PlainText(static_cast<int>(g->AveragePoints))); break;
        default: break;
    }
    // The codes are those Apply stores. Only the parameter box of the stored type is filled; the
    // other keeps its text.
    switch (g->BGType) {
        case 0:
            ui.setBGField(BGField::BG, "Shirley");
            ui.setBGField(BGField::ShirleySlope, PlainText(g->BGParam));
            break;
        case 1: ui.setBGField(BGField::BG, "Linear"); break;
        case 2:
            ui.setBGField(BGField::BG, "Tougaard");
            ui.setBGField(BGField::TouB1, PlainText(g->BGParam));
            break;
        default: break;
    }
}

}  // namespace corvane
