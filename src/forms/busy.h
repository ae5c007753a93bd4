// The busy states that lock the working windows during long work.
#pragma once

#include "model/model.h"

namespace corvane {

// Around every optimisation of peak parameters: the stop request cleared, the progress window
// with its "Stop Fitting" button shown, the five working windows locked, one yield.
void BeginFitting(Model& model);
// Ends with the peaks' heights re-derived from their areas (RederiveHeights).
void EndFitting(Model& model);
// Around the Tougaard B1 search: the busy pointer and the same five windows locked.
void BeginBusy(Model& model);
void EndBusy(Model& model);

// After a fit, every peak's height re-derived from its area in its own region's height unit, so
// that a later recomputation that keeps heights does not bring back the areas from before it.
void RederiveHeights(Model& model);

// The progress window's "Stop Fitting": the stop request, which the fit sees when it yields.
void CancelFittingClick(Model& model);

// The busy states as scopes, so that every path out of the work ends them.
template <void (*Begin)(Model&), void (*End)(Model&)>
class BusyStateScope {
public:
    explicit BusyStateScope(Model& model) : model(model) { Begin(model); }
    ~BusyStateScope() { End(model); }
    BusyStateScope(const BusyStateScope&) = delete;
    BusyStateScope& operator=(const BusyStateScope&) = delete;

private:
    Model& model;
};

using FittingScope = BusyStateScope<BeginFitting, EndFitting>;
using BusyScope = BusyStateScope<BeginBusy, EndBusy>;

}  // namespace corvane
