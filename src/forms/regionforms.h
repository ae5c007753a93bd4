// What the two small dialogs of a region do: its caption and its energy shift. Neither is locked
// by long work, so each acts on the region it was opened for, whichever region is current when
// its button is pressed.
#pragma once

#include "model/model.h"

namespace corvane {

// "Region Caption": the dialog opened for the current region, its box holding the region's
// caption, all 20 characters, trailing blanks included.
void RegionCaptionCommand(Model& model);
// Its "OK": the text, cut or padded with blanks to 20 characters, is that region's caption; the
// dialog hidden; the region drawn again when it is the current one.
void RCaptioOKClick(Model& model);

// "Region Shift": the dialog opened for the current region, showing its shift.
void RegionShiftCommand(Model& model);
// Its "Accept": the leading number of the text, as a float, is that region's shift, used from
// its next recomputation on; the dialog hidden. A number beyond a float is not taken: the box
// shows the stored shift again, with a beep, and the dialog stays.
void RegionShiftAcceptClick(Model& model);

}  // namespace corvane
