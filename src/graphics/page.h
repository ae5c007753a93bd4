// The current region laid out as a page: inside a heavy frame the description and the caption,
// the optional peak table, the energy axis and the curves, all in the foreground colour, with
// line widths that tell the curves apart. Printed with or without the table, or drawn with the
// table and a wider frame as the clipboard picture.
#pragma once

#include <string>

#include "graphics/surface.h"
#include "model/model.h"

namespace corvane {

enum class PageKind { PlotOnly, WithPeakTable, Clipboard };

// Whether the current region makes a page: it holds data over a non-empty, finite energy range
// with finite counts. Otherwise nothing is shown, printed or copied.
bool PageDrawable(const Model& model);

// Draws the page of the current region over what the surface holds; `description` is the text
// of the main window's description box as it stands.
void DrawPage(const Model& model, const std::string& description, Surface& surface, PageKind kind);

}  // namespace corvane
