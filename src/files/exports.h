// The text exports of the current region: its spectrum with the fit in fixed columns, and its
// peak table. Each writes FileName whole or not at all, says "Error in writing file" when it
// cannot, and returns whether it wrote the file; the model is not changed.
#pragma once

#include <string>

#include "model/model.h"

namespace corvane {

bool ExportSpectrumFile(Model& model);
bool ExportPeakParameterFile(Model& model);

// The texts that they write.
std::string SpectrumExportText(const Model& model);
std::string PeakTableText(const Model& model);

}  // namespace corvane
