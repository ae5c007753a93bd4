#include "fuzz_import.h"

#include <cstdlib>

#include "model/consistency.h"
#include "model/display.h"
#include "model/xps.h"

namespace corvane {

namespace {

class QuietDisplay final : public Display {
public:
    void setChi(int, const std::string&) override {}
    void setSumCS(const std::string&) override {}
    void setPeakButtonCaption(int, const std::string&) override {}
    void setPeakButtonEnabled(int, bool) override {}
    void setRegionColour(int, RegionColour) override {}
    void setDescription(const std::string&) override {}
    void message(const std::string&) override {}
    void setActualFWHM(const std::string&) override {}
    void showBGForm(const std::string&) override {}
    std::string bgField(BGField) override { return {}; }
    void setBGField(BGField, const std::string&) override {}
    void beep() override {}
    void hidePeakForm() override {}
    void hideBGForm() override {}
    void hideCntForm() override {}
    void showSpecForm() override {}
    void clearPlot() override {}
    void setSpecTitle(const std::string&) override {}
    void plotSpectrum() override {}
    void plotFit() override {}
    void setWindowEnabled(Window, bool) override {}
    void showFittingForm() override {}
    void hideFittingForm() override {}
    void setBusyPointer(bool) override {}
    void yield() override {}
};

}  // namespace

void FuzzImport(TextImport import, const std::uint8_t* data, std::size_t size) {
    QuietDisplay display;
    Model model(display);
    InitialiseModel(model);
    import(model, std::string_view(reinterpret_cast<const char*>(data), size));
    // Whatever the bytes, every region left holding data is one the program can work on.
    for (int r = 0; r < RegionCount; ++r) {
        const Region& region = model.Regions[r];
        if (!RegionConsistent(model, r)) std::abort();
        if (region.HasData && (region.NPoints < 1 || region.NPoints > 5000)) std::abort();
    }
}

}  // namespace corvane
