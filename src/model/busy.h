// The busy states that lock the working windows during long work.
#pragma once

#include "model/model.h"

namespace corvane {

// Around every optimisation of peak parameters: the stop request cleared, the progress window
// with its "Stop Fitting" button shown, the five working windows locked, one yield.
void BeginFitting(Model& model);
void EndFitting(Model& model);
// Around the Tougaard B1 search: the busy pointer and the same five windows locked.
void BeginBusy(Model& model);
void EndBusy(Model& model);

// The busy states as scopes, so that every path out of the work ends them.
class FittingScope {
public:
    explicit FittingScope(Model& model) : model(model) { BeginFitting(model); }
    ~FittingScope() { EndFitting(model); }
    FittingScope(const FittingScope&) = delete;
    FittingScope& operator=(const FittingScope&) = delete;

private:
    Model& model;
};

class BusyScope {
public:
    explicit BusyScope(Model& model) : model(model) { BeginBusy(model); }
    ~BusyScope() { EndBusy(model); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Model& model;
};

}  // namespace corvane
