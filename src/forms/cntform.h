// What the constraint dialog's "OK" does.
#pragma once

#include "model/model.h"

namespace corvane {

// The accept routine of the parameter the dialog was shown for (CntParam), on CurPeak. A peak
// that is no longer in use in the current region only hides the dialog: its tie would otherwise
// be stored in a freed slot, for the next peak added there to inherit.
void CntOKClick(Model& model);

}  // namespace corvane
