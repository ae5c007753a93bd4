// The page of the current region on paper and on the clipboard: each shows its notice or
// canvas window, lets pending events run once, draws, sends, and hides the window again.
// A region that makes no page shows, prints and copies nothing.
#pragma once

#include "graphics/page.h"

class App;
class QPrinter;

// On the default printer, with and without the peak table.
void PrintPlotWithPeakTable(App& app);
void PrintPlot(App& app);
// The page with the peak table as the clipboard's one bitmap.
void CopyPlotToClipboard(App& app);

// The page on the given printer, one page per call. A printer that is missing or fails to
// start gets a message saying the page was not printed.
void PrintPage(App& app, corvane::PageKind kind, QPrinter& printer);
