// The spectrum imports: Leybold, Phi, VAMAS and plain two-column text, from FileName into the
// region slots from the current one on, with their messages, redraw and main-window refresh;
// and the Kratos export into the current region, with its background and peaks.
#pragma once

#include <string_view>

#include "model/model.h"

namespace corvane {

void ImportLeyboldFile(Model& model);
void ImportPhiFile(Model& model);
void ImportVAMASFile(Model& model);
void ImportAsciiFile(Model& model);
void ImportKratosFile(Model& model);

// The same on the file's text, once it has been read.
void ImportLeyboldText(Model& model, std::string_view text);
void ImportPhiText(Model& model, std::string_view text);
void ImportVAMASText(Model& model, std::string_view text);
void ImportAsciiText(Model& model, std::string_view text);
void ImportKratosText(Model& model, std::string_view text);

// XMax, XMin, YMax, YMin of the current region, from 0, 0, 1e7 and 1e7.
void SetRegionLimits(Model& model);

}  // namespace corvane
