#include "forms/optform.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "files/optionsfile.h"
#include "model/display.h"
#include "model/floatstore.h"
#include "model/numtext.h"

namespace corvane {

const FileRequest OptionsFileToRead{FileRequest::Open, nullptr, "Parameter Files (*.opa) |*.opa|"};
const FileRequest OptionsFileToSave{FileRequest::Save, nullptr, "Parameter Files (*.opa) |*.opa|", "opa"};

namespace {

using numtext::LeadingNumber;
using numtext::PlainText;

constexpr double MaxTrials = 200;

const char* const Selected = "1";
const char* const Clear = "0";

// The controls of one option's search levels, and the words of its messages.
struct SearchRow {
    std::array<SearchLevel, LevelCount> FitOptions::*levels;
    OptField check, range, step;
    const char* name;
};

struct NewtonRow {
    std::array<NewtonLevel, LevelCount> FitOptions::*levels;
    OptField check, delta;
    const char* name;
};

// Within a level: the position, area and FWHM searches, then the same three for Newton's method.
constexpr SearchRow SearchRows[] = {
    {&FitOptions::PosSearch, OptField::PosSearchCheck, OptField::PosRange, OptField::PosStep, "Position"},
    {&FitOptions::AreaSearch, OptField::AreaSearchCheck, OptField::AreaRange, OptField::AreaStep, "Area"},
    {&FitOptions::FWHMSearch, OptField::FWHMSearchCheck, OptField::FWHMRange, OptField::FWHMStep, "FWHM"},
};
constexpr NewtonRow NewtonRows[] = {
    {&FitOptions::PosNewton, OptField::PosNewtonCheck, OptField::PosDelta, "Position"},
    {&FitOptions::AreaNewton, OptField::AreaNewtonCheck, OptField::AreaDelta, "Area"},
    {&FitOptions::FWHMNewton, OptField::FWHMNewtonCheck, OptField::FWHMDelta, "FWHM"},
};

const char* Checked(Flag use) { return use ? Selected : Clear; }

bool IsSelected(Display& ui, OptField field) { return ui.optField(field, 0) == Selected; }

// A trial count: the typed number rounded half to even, 1 to 200. Tested before it is narrowed
// to 16 bits, so that no count beyond them can wrap into the range.
std::optional<std::int16_t> Trials(Display& ui, OptField field) {
    const double t = numtext::RoundHalfEven(LeadingNumber(ui.optField(field, 0)));
    if (!(t >= 1 && t <= MaxTrials)) return std::nullopt;
    return static_cast<std::int16_t>(t);
}

// One box of a used level, as a float. None after its message when it is not above 0, or when it
// lies beyond a float, which no search can step through.
std::optional<float> LevelValue(Display& ui, OptField field, int L, const char* entry, const char* name) {
    const float v = F(LeadingNumber(ui.optField(field, L)));
    const std::string which = std::string(entry) + " value for " + name + " of level" + numtext::BlankText(L + 1);
    if (!(v > 0)) {
        ui.message(which + " must be >0");
        return std::nullopt;
    }
    if (!std::isfinite(v)) {
        ui.message(which + " is too large");
        return std::nullopt;
    }
    return v;
}

enum class LevelEntry { Unused, Refused, Accepted };

// A level's boxes as they are read, each with what its message calls it.
template <std::size_t N>
using LevelBoxes = std::array<std::pair<OptField, const char*>, N>;

// A level from its check box and, when that is ticked, its boxes in order, until one is refused.
template <std::size_t N>
LevelEntry ReadLevel(Display& ui, OptField check, const LevelBoxes<N>& boxes, int L, const char* name,
                     std::array<float, N>& values) {
    if (ui.optField(check, L) != Selected) return LevelEntry::Unused;
    for (std::size_t k = 0; k < N; ++k) {
        const std::optional<float> v = LevelValue(ui, boxes[k].first, L, boxes[k].second, name);
        if (!v) return LevelEntry::Refused;
        values[k] = *v;
    }
    return LevelEntry::Accepted;
}

// Stores what was read. A refused level is switched off with its values kept: it must not stay
// in use with values that were never checked. False when refused.
bool StoreLevel(LevelEntry entry, Flag& use) {
    if (entry != LevelEntry::Accepted) use = False;
    return entry != LevelEntry::Refused;
}

bool ApplySearchLevel(Display& ui, const SearchRow& row, int L, SearchLevel& level) {
    std::array<float, 2> v{};
    const LevelEntry entry = ReadLevel<2>(ui, row.check, {{{row.range, "Range"}, {row.step, "Step"}}}, L, row.name, v);
    if (entry == LevelEntry::Accepted) level = {True, v[0], v[1]};
    return StoreLevel(entry, level.Use);
}

bool ApplyNewtonLevel(Display& ui, const NewtonRow& row, int L, NewtonLevel& level) {
    std::array<float, 1> v{};
    const LevelEntry entry = ReadLevel<1>(ui, row.check, {{{row.delta, "Delta"}}}, L, row.name, v);
    if (entry == LevelEntry::Accepted) level = {True, v[0]};
    return StoreLevel(entry, level.Use);
}

void SetLineShape(Model& model, bool glSum) {
    model.Options.UseGLSum = glSum ? True : False;
    model.display().setPeakField(PeakField::AsyFrame, glSum ? "1" : "0");
}

// A method button clicked: the method it stands for when it is selected, the other one when not;
// the other button shows the opposite.
void MethodClick(Model& model, OptField clicked, OptField other, float methodWhenSelected) {
    const bool selected = IsSelected(model.display(), clicked);
    model.Options.UseNewtonMethod = selected ? methodWhenSelected : 1.0f - methodWhenSelected;
    model.display().setOptField(other, 0, selected ? Clear : Selected);
}

}  // namespace

void ShowOptions(Model& model) {
    Display& ui = model.display();
    const FitOptions& o = model.Options;
    const bool search = o.UseNewtonMethod == 0.0f;
    ui.setOptField(OptField::UseSearch, 0, search ? Selected : Clear);
    ui.setOptField(OptField::UseNewton, 0, search ? Clear : Selected);
    ui.setOptField(OptField::SearchTrial, 0, PlainText(o.SearchTrials));
    ui.setOptField(OptField::NewtonTrial, 0, PlainText(o.NewtonTrials));
    ui.setOptField(OptField::TolVal, 0,
                   numtext::PatternTextShortest(F(static_cast<double>(o.Tolerance) * 100), "##0.##############"));
    // With the product shape "GL Product" is left as it is: a start-up shows neither selected.
    ui.setOptField(OptField::GLSum, 0, o.UseGLSum ? Selected : Clear);
    ui.setPeakField(PeakField::AsyFrame, o.UseGLSum != False ? "1" : "0");
    for (int L = 0; L < LevelCount; ++L) {
        for (const SearchRow& row : SearchRows) {
            const SearchLevel& level = (o.*row.levels)[L];
            ui.setOptField(row.check, L, Checked(level.Use));
            ui.setOptField(row.range, L, PlainText(level.Range));
            ui.setOptField(row.step, L, PlainText(level.Step));
        }
        for (const NewtonRow& row : NewtonRows) {
            const NewtonLevel& level = (o.*row.levels)[L];
            ui.setOptField(row.check, L, Checked(level.Use));
            ui.setOptField(row.delta, L, PlainText(level.Delta));
        }
    }
    ui.showOptForm();
}

void ApplyOptions(Model& model) {
    Display& ui = model.display();
    FitOptions& o = model.Options;
    o.UseNewtonMethod = IsSelected(ui, OptField::UseSearch) ? 0.0f : 1.0f;
    const std::optional<std::int16_t> searchTrials = Trials(ui, OptField::SearchTrial);
    if (!searchTrials) return ui.message("No. of trials for Search method must be in the range 1-200");
    o.SearchTrials = *searchTrials;
    const std::optional<std::int16_t> newtonTrials = Trials(ui, OptField::NewtonTrial);
    if (!newtonTrials) return ui.message("No. of trials for Newton's method must be in the range 1-200");
    o.NewtonTrials = *newtonTrials;
    // Tested as the float it is stored from: 100.000001 is 100.
    const float percent = F(LeadingNumber(ui.optField(OptField::TolVal, 0)));
    if (!(percent >= 0 && percent <= 100)) return ui.message("% Tolerence must be in the range 0-100");
    o.Tolerance = F(percent / 100.0);
    for (int L = 0; L < LevelCount; ++L) {
        for (const SearchRow& row : SearchRows) {
            if (!ApplySearchLevel(ui, row, L, (o.*row.levels)[L])) return;
        }
        for (const NewtonRow& row : NewtonRows) {
            if (!ApplyNewtonLevel(ui, row, L, (o.*row.levels)[L])) return;
        }
    }
    ui.hideOptForm();
}

void OptionOKClick(Model& model) { ApplyOptions(model); }

void SaveOptionClick(Model& model, const ChooseFile& choose) {
    ApplyOptions(model);
    if (choose(OptionsFileToSave)) SaveOptionsFile(model);
}

void ReadOptionClick(Model& model, const ChooseFile& choose) {
    if (choose(OptionsFileToRead) && !model.FileName.empty()) ReadOptionsFile(model);
}

void GLSumClick(Model& model) { SetLineShape(model, IsSelected(model.display(), OptField::GLSum)); }

void GLProductClick(Model& model) { SetLineShape(model, !IsSelected(model.display(), OptField::GLProduct)); }

void UseNewtonClick(Model& model) { MethodClick(model, OptField::UseNewton, OptField::UseSearch, 1.0f); }

void UseSearchClick(Model& model) { MethodClick(model, OptField::UseSearch, OptField::UseNewton, 0.0f); }

}  // namespace corvane
