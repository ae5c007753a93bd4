#include "model/redraw.h"

#include "model/display.h"
#include "model/numtext.h"

namespace corvane {

void RedrawRegion(Model& model) {
    Display& ui = model.display();
    ui.showSpecForm();
    ui.clearPlot();
    ui.setSpecTitle("Region " + numtext::PlainText(model.CurRegion + 1));
    if (ValidRegion(model.CurRegion)) {
        const Region& region = model.Regions[model.CurRegion];
        if (region.HasData) {
            ui.plotSpectrum();
            if (region.HasBackground) ui.plotFit();
        }
    }
    ui.yield();
}

}  // namespace corvane
