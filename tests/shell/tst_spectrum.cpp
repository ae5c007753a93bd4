// The spectrum window and the main window following the model, and the busy states, offscreen.
#include <QPushButton>
#include <QtTest>

#include "forms/busy.h"
#include "model/redraw.h"
#include "shell/app.h"
#include "shell/fittingform.h"
#include "shell/plotcanvas.h"
#include "shell/specform.h"
#include "shell/xpsform.h"
#include "pixels.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

// A C 1s-like region in slot r: 200 points from 295 eV to 280 eV, one peak on a sloping base.
void PutRegion(Model& model, int r) {
    PutSpectrum(model, r, 200, 295, 15.0 / 199, [](double x) {
        return 300 + 20 * (x - 280) + 5000 * std::exp(-std::pow((x - 284.8) / 0.7, 2));
    }).Caption = "C 1s                ";
}

}  // namespace

class TstSpectrum : public QObject {
    Q_OBJECT
private slots:
    void redrawShowsTheRegionInBlue();
    void regionButtonsSelectAndColour();
    void fittingLocksTheWorkingWindows();
    void timesNewRomanHasItsMetricsHere();
    void aCanvasClosedBeforeItPaintedEndsItsDrawing();
};

void TstSpectrum::redrawShowsTheRegionInBlue() {
    App app;
    app.start();
    PutRegion(app.model(), 0);
    RedrawRegion(app.model());
    SpecForm& spec = app.specForm();
    QCOMPARE(spec.windowTitle(), QString("Region 1"));
    QVERIFY(QTest::qWaitForWindowExposed(&spec));
    const QImage& image = spec.canvas().image();
    QCOMPARE(image.devicePixelRatio(), spec.canvas().devicePixelRatioF());
    QCOMPARE(image.size(), (QSizeF(spec.canvas().size()) * spec.canvas().devicePixelRatioF()).toSize());
    QVERIFY(CountPixels(image, qRgb(0, 0, 255)) > 200);
    QVERIFY(CountPixels(image, qRgb(255, 255, 255)) > image.width() * image.height() / 2);

    // an empty region: cleared and titled, nothing drawn
    app.model().CurRegion = 3;
    RedrawRegion(app.model());
    QCOMPARE(spec.windowTitle(), QString("Region 4"));
    QCOMPARE(CountPixels(spec.canvas().image(), qRgb(0, 0, 255)), 0);
}

void TstSpectrum::regionButtonsSelectAndColour() {
    App app;
    app.start();
    PutRegion(app.model(), 2);
    XPSForm& main = app.xpsForm();
    QTest::mouseClick(main.regionButton(2), Qt::LeftButton);
    QCOMPARE(app.model().CurRegion, 2);
    QCOMPARE(app.specForm().windowTitle(), QString("Region 3"));
    QVERIFY(main.regionButton(2)->styleSheet().contains("rgb(255, 255, 192)"));
    QTest::mouseClick(main.regionButton(5), Qt::LeftButton);
    QVERIFY(main.regionButton(2)->styleSheet().contains("rgb(192, 255, 192)"));
    QVERIFY(main.regionButton(5)->styleSheet().contains("rgb(255, 255, 192)"));
    QVERIFY(main.regionButton(7)->styleSheet().isEmpty());
    QCOMPARE(app.specForm().windowTitle(), QString("Region 6"));
}

void TstSpectrum::fittingLocksTheWorkingWindows() {
    App app;
    app.start();
    Model& model = app.model();
    {
        FittingScope fitting(model);
        QVERIFY(!app.specForm().isEnabled());
        QVERIFY(!app.xpsForm().isEnabled());
        FittingForm& progress = app.fittingForm();
        QVERIFY(progress.isVisible());
        QCOMPARE(progress.windowTitle(), QString("Fitting"));
        QCOMPARE(progress.stopButton()->text(), QString("Stop Fitting"));
        QVERIFY(progress.isEnabled());

        // the locked spectrum window refuses its title-bar close (the main window's ends the
        // program: tst_mainwindow); the stop button works
        QVERIFY(!app.specForm().close());
        QTest::mouseClick(progress.stopButton(), Qt::LeftButton);
        QCOMPARE(model.Run.StopFitting, True);
    }
    QCOMPARE(model.Run.StopFitting, False);
    QVERIFY(app.specForm().isEnabled());
    QVERIFY(app.xpsForm().isEnabled());
    QVERIFY(!app.fittingForm().isVisible());
}

// The plot asks for "Times New Roman"; where it is missing, the set-up script installs a serif
// of the same metrics, so that the plot measures alike on every machine.
void TstSpectrum::timesNewRomanHasItsMetricsHere() {
    QFont font("Times New Roman");
    font.setStyleHint(QFont::Serif);
    const QString family = QFontInfo(font).family();
    QVERIFY2(family == "Times New Roman" || family == "Liberation Serif", qPrintable("the plot's font is " + family));
}

// Lines are drawn in batches when the next operation or a paint comes; a window closed before
// either must end its drawing on the backing image it still holds.
void TstSpectrum::aCanvasClosedBeforeItPaintedEndsItsDrawing() {
    auto* canvas = new PlotCanvas;
    canvas->resize(300, 200);
    QtSurface& s = canvas->surface();
    s.setScale(0, 0, 10, 10);
    s.point(1, 1, corvane::Pen::Foreground);
    s.lineTo(5, 5, corvane::Pen::Blue);
    s.lineTo(9, 2, corvane::Pen::Blue);
    delete canvas;  // a use of the freed image here fails under the sanitizers, or crashes
}

QTEST_MAIN(TstSpectrum)
#include "tst_spectrum.moc"
