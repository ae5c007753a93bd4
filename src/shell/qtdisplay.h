// The core's corvane::Display, writing the real windows.
#pragma once

#include "model/display.h"

class App;

class QtDisplay final : public corvane::Display {
public:
    explicit QtDisplay(App& app) : app(app) {}

    void setChi(int region, const std::string& text) override;
    void setSumCS(const std::string& text) override;
    void setPeakButtonCaption(int index, const std::string& caption) override;
    void setPeakButtonEnabled(int index, bool enabled) override;
    void setActualFWHM(const std::string& text) override;
    std::string bgField(corvane::BGField field) override;
    void hidePeakForm() override;
    void hideBGForm() override;
    void hideCntForm() override;
    void plotSpectrum() override;
    void plotFit() override;
    void redrawRegion() override;

private:
    App& app;
};
