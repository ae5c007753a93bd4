// What the options dialog does: fills itself from the option set, reads it back with every
// entry checked, and loads and saves the option set through the options file.
#pragma once

#include "forms/specform.h"
#include "model/model.h"

namespace corvane {

// The options files that "Load Parameters" and "Save Parameters" ask for; neither sets a title,
// so the shared dialog keeps the last one.
extern const FileRequest OptionsFileToRead;
extern const FileRequest OptionsFileToSave;

// Fills every control from the option set as it stands (the tolerance in per cent, the values
// of unused levels too) and shows the window. Changes nothing in the option set.
void ShowOptions(Model& model);

// Reads the window back entry after entry, each checked before it is stored; at the first
// refused one a message, and the window stays open with what was stored so far. A used level
// that is refused is switched off, its values left as they were. Hides the window when every
// entry was accepted; the callers cannot tell.
void ApplyOptions(Model& model);

// The buttons: "OK"; "Save Parameters" (ApplyOptions, whatever its outcome, then the file);
// "Load Parameters". A cancelled file dialog ends them silently.
void OptionOKClick(Model& model);
void SaveOptionClick(Model& model, const ChooseFile& choose);
void ReadOptionClick(Model& model, const ChooseFile& choose);

// The line shape and the method take effect at once, without "OK". The two "Use" buttons lie in
// frames of their own; their handlers keep them exclusive.
void GLSumClick(Model& model);
void GLProductClick(Model& model);
void UseNewtonClick(Model& model);
void UseSearchClick(Model& model);

}  // namespace corvane
