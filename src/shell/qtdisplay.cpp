#include "shell/qtdisplay.h"

#include "shell/app.h"
#include "shell/xpsform.h"

namespace {
QString Text(const std::string& latin1) { return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size())); }
}  // namespace

void QtDisplay::setChi(int region, const std::string& text) { app.xpsForm().setChi(region, Text(text)); }

void QtDisplay::setSumCS(const std::string& text) { app.xpsForm().setSumCS(Text(text)); }

void QtDisplay::setPeakButtonCaption(int index, const std::string& caption) {
    app.xpsForm().setPeakButtonCaption(index, Text(caption));
}

void QtDisplay::setPeakButtonEnabled(int index, bool enabled) { app.xpsForm().setPeakButtonEnabled(index, enabled); }

// The dialogs and the plot come with their own windows; until then these have nowhere to go.
void QtDisplay::setActualFWHM(const std::string&) {}
std::string QtDisplay::bgField(corvane::BGField) { return {}; }
void QtDisplay::hidePeakForm() {}
void QtDisplay::hideBGForm() {}
void QtDisplay::hideCntForm() {}
void QtDisplay::plotSpectrum() {}
void QtDisplay::plotFit() {}
void QtDisplay::redrawRegion() {}
