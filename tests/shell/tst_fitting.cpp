// "Optimise Region" from the spectrum window: locked windows, the progress window and its stop.
#include <QPushButton>
#include <QtTest>

#include "model/background.h"
#include "model/calintensities.h"
#include "model/peakfuns.h"
#include "model/xps.h"
#include "shell/app.h"
#include "synthetic_region.h"
#include "shell/fittingform.h"
#include "shell/specform.h"
#include "shell/xpsform.h"

using namespace corvane;

namespace {

// A Gaussian at 285 eV on a flat base, with one peak started 0.4 eV off.
void PutFittedRegion(Model& model) {
    // 121 points at steps of 0.1 run from 291 to 279 eV. The width at half height is 1.2: at 285.6
    // the squared term is 1 and the peak gives 1000 / 2 = 500.
    PutSpectrum(model, 0, 121, 291, 0.1, [](double x) {
        return 100 + 1000 * std::exp(-std::log(2.0) * std::pow(2 * (x - 285) / 1.2, 2));
    });
    PutLinearBackground(model, model.CurRegion, 279, 291);
    PutPeakOfHeight100(model, 0, 285.4f, 1.2f, 0);
    CalRegionIntensities(model);
}

}  // namespace

class TstFitting : public QObject {
    Q_OBJECT
private slots:
    void optimiseRegionRunsLockedAndStops();
};

void TstFitting::optimiseRegionRunsLockedAndStops() {
    App app;
    app.start();
    Model& model = app.model();
    PutFittedRegion(model);
    // Far more trials than the test lets run, so that the stop and not the end of the search
    // finishes the fit.
    model.Options.SearchTrials = 200;
    model.Options.PosSearch[0] = {True, 0.5f, 0.01f};
    const float before = model.Regions[0].Chi2;

    bool locked = false, shown = false;
    int yields = 0;
    // An interval of 0 fires whenever the fit lets events through, so the count tells how often it
    // did. The first firing looks at the windows, the third presses stop.
    QTimer poll;
    connect(&poll, &QTimer::timeout, &poll, [&] {
        if (++yields == 1) {
            locked = !app.specForm().isEnabled() && !app.xpsForm().isEnabled();
            shown = app.fittingForm().isVisible();
        }
        if (yields == 3) QTest::mouseClick(app.fittingForm().stopButton(), Qt::LeftButton);
    });
    poll.start(0);
    QAction* optimise = app.specForm().findChild<QAction*>("OptimiseRegion");
    QVERIFY(optimise);
    // Returns only when the fit has ended, so all checks during the run have to sit in the timer.
    optimise->trigger();
    poll.stop();

    QVERIFY(locked);
    QVERIFY(shown);
    QVERIFY(yields >= 3);
    QVERIFY(yields < 400);  // stopped long before 200 trials
    // The stop request must be cleared, or it would still stand when the next fit starts.
    QCOMPARE(model.Run.StopFitting, False);
    QVERIFY(app.specForm().isEnabled() && app.xpsForm().isEnabled());
    QVERIFY(!app.fittingForm().isVisible());
    QVERIFY(model.Regions[0].Chi2 < before);
    // A stopped fit keeps what it has found: the peak has moved from 285.4 to within 0.05 of the
    // true position.
    QVERIFY(std::fabs(model.Peaks[0].Position - 285) < 0.05);
}

QTEST_MAIN(TstFitting)
#include "tst_fitting.moc"
