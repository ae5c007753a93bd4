// What the spectrum window does: the commands of its menu bar, from which the window builds its
// menus and by which it runs them, and its plot drawn again.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "graphics/surface.h"
#include "model/model.h"

namespace corvane {

// A pull-down of the menu bar: its name and its caption.
struct PullDown {
    const char* name;
    const char* caption;
};

// The file a command asks for before it runs: the open or the save form of the shared dialog, its
// title (null: the dialog keeps the title it was last given) and filter, for a save the extension
// of the proposed name, and what a cancel says (nothing when null).
struct FileRequest {
    enum Kind { Open, Save } kind;
    const char* title;
    const char* filter;
    const char* extension = nullptr;
    const char* cancelled = nullptr;
};

// The shared file dialog as a command asks for it: true with FileName set to the chosen path,
// false when cancelled.
using ChooseFile = std::function<bool(const FileRequest&)>;

// One command of the menu bar: the pull-down that holds it (none: it stands on the bar itself),
// its name and caption, and what it does. A command that applies only to some regions has a
// guard, tested before anything else: when it fails nothing happens. A command with a file
// request runs only when a file was chosen, with FileName set to it.
struct MenuCommand {
    const PullDown* menu;
    const char* name;
    const char* caption;
    void (*run)(Model&);
    const FileRequest* file = nullptr;
    bool (*applies)(const Model&) = nullptr;
};

// The menu bar in its order.
std::span<const MenuCommand> SpecFormMenu();
// The command of that name; none for a name the menu bar does not hold.
const MenuCommand* FindMenuCommand(std::string_view name);

// The two text exports as their commands run them: "Data file exported" when the file was written.
void ExportSpectrumCommand(Model& model);
void ExportPeakParametersCommand(Model& model);

// "Optimise Region": for a region with data and a background, FitRegion inside the fitting busy
// state, the peak dialog hidden first.
void OptimiseRegionCommand(Model& model);

// The plot of the current region drawn again as it stands, without retitling or yielding: the
// raw data, and with a background the fit.
void ReplotRegion(Model& model);

// "Delete Region": after the one question, answered Yes, the current region emptied.
void DeleteRegionCommand(Model& model);

// The cursor readout, as the mouse moves over the plot to (x, y) in its user units (binding
// energy, counts): "X: x / Y: y " written with an opaque background at the readout anchor, after
// blanks that cover the whole of the readout written before.
void SpecFormMouseMove(Model& model, Surface& surface, double x, double y);

}  // namespace corvane
