// What the spectrum window does: the commands of its menu bar, from which the window builds its
// menus and by which it runs them, and its plot drawn again.
#pragma once

#include <span>
#include <string_view>

#include "model/model.h"

namespace corvane {

// A pull-down of the menu bar: its name and its caption.
struct PullDown {
    const char* name;
    const char* caption;
};

// One command of the menu bar: the pull-down that holds it (none: it stands on the bar itself),
// its name and caption, and what it does. A command that opens a file names the file dialog's
// title and filter: it runs only when a file was chosen, with FileName set to it.
struct MenuCommand {
    const PullDown* menu;
    const char* name;
    const char* caption;
    void (*run)(Model&);
    const char* openTitle = nullptr;
    const char* openFilter = nullptr;
};

// The menu bar in its order.
std::span<const MenuCommand> SpecFormMenu();
// The command of that name; none for a name the menu bar does not hold.
const MenuCommand* FindMenuCommand(std::string_view name);

// "Optimise Region": for a region with data and a background, FitRegion inside the fitting busy
// state, the peak dialog hidden first.
void OptimiseRegionCommand(Model& model);

// The plot of the current region drawn again as it stands, without retitling or yielding: the
// raw data, and with a background the fit.
void ReplotRegion(Model& model);

}  // namespace corvane
