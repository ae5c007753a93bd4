// The main window's commands as the user gives them, offscreen: "Open XPS" and "Save XPS" through
// the shared file dialog, "Optimise All", and "Close" and the window's close, also during a fit.
#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "files/datafile.h"
#include "forms/xpsform.h"
#include "model/calintensities.h"
#include "model/numtext.h"
#include "scripted_app.h"
#include "shell/bgform.h"
#include "shell/fittingform.h"
#include "shell/specform.h"
#include "shell/xpsform.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

const QString TestData = QStringLiteral(CORVANE_TESTDATA);

QPushButton* MainButton(App& app, const char* name) {
    QPushButton* button = app.xpsForm().findChild<QPushButton*>(name);
    if (!button) qFatal("no button %s", name);
    return button;
}

// Options that fit in a few trials.
void QuickOptions(Model& model, int trials) {
    model.Options.SearchTrials = static_cast<std::int16_t>(trials);
    model.Options.PosSearch[0] = {True, 0.3f, 0.05f};
    model.Options.AreaSearch[0] = {True, 5, 1};
    model.Options.FWHMSearch[0] = {True, 0.3f, 0.05f};
}

// The PEG spectrum imported through the menu, and its C 1s (region 2) and O 1s (region 3) given
// a Shirley background through the background dialog and one peak each (added by the test: the
// peak dialog is not there yet).
void FittedSpectrum(App& app, ScriptedDialogs& d) {
    d.files.push_back(TestData + "/vamas/surfacespectra_peg_be_4blocks.vms");
    Menu(app, "Import_VAMAS");
    const struct {
        int region;
        const char *low, *high;
        int slot;
        float position;
    } fits[] = {{1, "282", "292", 4, 286.3f}, {2, "529", "537", 9, 532.6f}};
    for (const auto& f : fits) {
        QTest::mouseClick(app.xpsForm().regionButton(f.region), Qt::LeftButton);
        Menu(app, "Background");
        app.bgForm().findChild<QLineEdit*>("LBE")->setText(f.low);
        app.bgForm().findChild<QLineEdit*>("HBE")->setText(f.high);
        QTest::mouseClick(app.bgForm().acceptButton(), Qt::LeftButton);
        QVERIFY(app.model().Regions[f.region].HasBackground);
        Peak& p = PutPeak(app.model(), f.region, f.slot, f.position, 0, 1.4f);
        p.Height = 80;
        p.Area = HeightToArea(app.model(), p.Height, p.FWHM, p.GL, p.PeakType, p.TS, p.TL);
        CalRegionIntensities(app.model());
        SelectRegion(app.model(), f.region);
    }
    app.xpsForm().descriptionBox()->setText(QString::fromUtf8("PEG, C 1s and O 1s \u00e9"));
}

QStringList ChiBoxes(App& app) {
    QStringList out;
    for (int r = 0; r < RegionCount; ++r) out << app.xpsForm().chiBox(r)->text();
    return out;
}

}  // namespace

class TstMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(QFileInfo(TestData).isDir(), qPrintable("no test data at " + TestData)); }
    void savedAndOpenedAgainThroughTheWindows();
    void cancelledOpenAndSaveChangeNothing();
    void saveProposesTheLastNameAsADataFile();
    void optimiseAllFitsEveryFittedRegionLocked();
    void closeEndsTheProgram();
    void closingTheMainWindowDuringAFitEndsItCleanly();
};

void TstMainWindow::savedAndOpenedAgainThroughTheWindows() {
    QTemporaryDir folder;
    const QString path = folder.filePath("peg.xps");
    QStringList chi;
    QString total;
    std::string saved;
    {
        ScriptedApp s = StartScripted();
        App& app = *s.app;
        FittedSpectrum(app, *s.dialogs);
        QuickOptions(app.model(), 3);
        QTest::mouseClick(MainButton(app, "OptimiseAllRegions"), Qt::LeftButton);
        s.dialogs->files.push_back(path);
        QTest::mouseClick(MainButton(app, "Save"), Qt::LeftButton);
        QCOMPARE(s.dialogs->asked.back().kind, QString("save"));
        QCOMPARE(s.dialogs->asked.back().title, QString("Open file"));
        QCOMPARE(s.dialogs->asked.back().filter, QString("Data Files (*.xps) |*.xps|"));
        QCOMPARE(s.dialogs->messages, QStringList{"File saved"});
        chi = ChiBoxes(app);
        // What opening gives: no averaging is one point, and the total is rebuilt from the
        // regions (the fit's running total drifts from their sum in the last digits).
        Model& model = app.model();
        for (Region& g : model.Regions) g.AveragePoints = std::max<std::int16_t>(g.AveragePoints, 1);
        CalAllFittedRegions(model);
        total = QString::fromStdString(numtext::PlainText(model.SumChi2));
        saved = DataFileImage(model, model.DataDescription);
    }
    QVERIFY(chi[1] != "" && chi[1] != "0");

    // started again: the same regions, peaks, chi-squares and description
    ScriptedApp s = StartScripted();
    App& app = *s.app;
    app.model().Options.UseGLSum = False;  // as saved: the product shape
    s.dialogs->files.push_back(path);
    QTest::mouseClick(MainButton(app, "Open"), Qt::LeftButton);
    QCOMPARE(s.dialogs->asked.back().kind, QString("open"));
    QCOMPARE(s.dialogs->asked.back().title, QString("Open file"));
    QVERIFY(s.dialogs->messages.isEmpty());
    QCOMPARE(DataFileImage(app.model(), app.model().DataDescription), saved);
    QCOMPARE(ChiBoxes(app), chi);
    QCOMPARE(app.xpsForm().sumBox()->text(), total);
    QCOMPARE(app.xpsForm().descriptionBox()->text(), QString::fromUtf8("PEG, C 1s and O 1s \u00e9"));
    XPSForm& main = app.xpsForm();
    QCOMPARE(main.peakButton(20)->text(), QString("9"));  // region 3's peak, current as saved
    QVERIFY(main.peakButton(20)->isEnabled());
    QCOMPARE(main.peakButton(10)->text(), QString("4"));
    QVERIFY(!main.peakButton(10)->isEnabled());
    QVERIFY(main.regionButton(2)->styleSheet().contains("255, 255, 192"));
    QVERIFY(main.regionButton(0)->styleSheet().contains("192, 255, 192"));
    QCOMPARE(app.specForm().windowTitle(), QString("Region 3"));
}

void TstMainWindow::cancelledOpenAndSaveChangeNothing() {
    ScriptedApp s = StartScripted();
    App& app = *s.app;
    FittedSpectrum(app, *s.dialogs);
    const std::string before = DataFileImage(app.model(), app.model().DataDescription);
    const QStringList chi = ChiBoxes(app);
    Menu(app, "Background");
    QVERIFY(app.bgForm().isVisible());
    s.dialogs->files.push_back(QString());
    QTest::mouseClick(MainButton(app, "Open"), Qt::LeftButton);
    QVERIFY(app.bgForm().isVisible());  // a cancel leaves every window as it was
    s.dialogs->files.push_back(QString());
    QTest::mouseClick(MainButton(app, "Save"), Qt::LeftButton);
    QVERIFY(s.dialogs->messages.isEmpty());
    QCOMPARE(app.model().FileName, std::string());
    QCOMPARE(DataFileImage(app.model(), app.model().DataDescription), before);
    QCOMPARE(ChiBoxes(app), chi);
}

// The name last chosen, cut after its first "." and given "xps": a folder with a "." in its name
// cuts there; a name without any "." is proposed as it is.
void TstMainWindow::saveProposesTheLastNameAsADataFile() {
    QTemporaryDir folder;
    QDir(folder.path()).mkdir("run.2");
    ScriptedApp s = StartScripted();
    App& app = *s.app;
    ScriptedDialogs& d = *s.dialogs;
    const QString dotted = folder.filePath("run.2/spectrum.txt");
    QVERIFY(QFile::copy(TestData + "/ascii/twocol_c1s_be_header.csv", dotted));
    d.files.push_back(dotted);
    Menu(app, "ImportAsc");
    d.files.push_back(QString());
    QTest::mouseClick(MainButton(app, "Save"), Qt::LeftButton);
    QCOMPARE(d.asked.back().name, folder.filePath("run.xps"));

    const QString plain = folder.filePath("plain");
    d.files.push_back(plain);
    QTest::mouseClick(MainButton(app, "Save"), Qt::LeftButton);
    QCOMPARE(d.messages, QStringList{"File saved"});
    d.files.push_back(QString());
    QTest::mouseClick(MainButton(app, "Save"), Qt::LeftButton);
    QCOMPARE(d.asked.back().name, plain);

    // a save that fails says so, and not "File saved"
    d.files.push_back(folder.filePath("no such folder/state.xps"));
    QTest::mouseClick(MainButton(app, "Save"), Qt::LeftButton);
    QCOMPARE(d.messages, (QStringList{"File saved", "Error in writing file"}));
}

void TstMainWindow::optimiseAllFitsEveryFittedRegionLocked() {
    ScriptedApp s = StartScripted();
    App& app = *s.app;
    FittedSpectrum(app, *s.dialogs);
    QuickOptions(app.model(), 2);
    const float c1s = app.model().Regions[1].Chi2, o1s = app.model().Regions[2].Chi2;
    bool locked = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &poll, [&] {
        locked = locked || (!app.xpsForm().isEnabled() && !app.specForm().isEnabled() && app.fittingForm().isVisible());
    });
    poll.start(0);
    QTest::mouseClick(MainButton(app, "OptimiseAllRegions"), Qt::LeftButton);
    poll.stop();
    QVERIFY(locked);
    QVERIFY(app.xpsForm().isEnabled() && app.specForm().isEnabled());
    QVERIFY(!app.fittingForm().isVisible());
    QVERIFY(app.model().Regions[1].Chi2 < c1s);
    QVERIFY(app.model().Regions[2].Chi2 < o1s);
    QCOMPARE(app.model().CurRegion, std::int16_t(2));  // as before the fit
}

void TstMainWindow::closeEndsTheProgram() {
    App app;
    app.start();
    QTimer::singleShot(0, &app.xpsForm(), [&] { QTest::mouseClick(MainButton(app, "Close"), Qt::LeftButton); });
    // If the close did not end the event loop, this does, with a failing code.
    QTimer::singleShot(5000, &app.specForm(), [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!app.xpsForm().isVisible());
    QVERIFY(!app.specForm().isVisible());
}

// The title-bar close while "Optimise All" yields: the fit stops where it next looks, nothing is
// shown again, and the event loop ends with 0. 200 trials would take far longer.
void TstMainWindow::closingTheMainWindowDuringAFitEndsItCleanly() {
    ScriptedApp s = StartScripted();
    App& app = *s.app;
    FittedSpectrum(app, *s.dialogs);
    QuickOptions(app.model(), 200);
    app.model().Options.PosSearch[1] = {True, 0.05f, 0.001f};
    int polls = 0, afterClose = 0;
    bool closed = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &poll, [&] {
        if (closed) ++afterClose;
        if (++polls == 5) closed = app.xpsForm().close();
    });
    poll.start(0);
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(0, &app.xpsForm(), [&] { MainButton(app, "OptimiseAllRegions")->click(); });
    QTimer::singleShot(20000, &app.specForm(), [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    poll.stop();
    QVERIFY(closed);
    QVERIFY2(afterClose < 10, qPrintable(QString::number(afterClose)));
    QVERIFY(clock.elapsed() < 10000);
    for (QWidget* w : std::initializer_list<QWidget*>{&app.xpsForm(), &app.specForm(), &app.bgForm(), &app.fittingForm()}) {
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }
    QVERIFY(s.dialogs->messages.isEmpty());
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
