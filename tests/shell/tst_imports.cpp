// The spectrum window's "Data" imports with the shared file dialog, offscreen.
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include "scripted_dialogs.h"
#include "shell/app.h"
#include "shell/plotcanvas.h"
#include "shell/specform.h"
#include "shell/xpsform.h"

using namespace corvane;

namespace {

const QString TestData = QStringLiteral(CORVANE_TESTDATA);

// Ends the whole test program when the item is missing, so callers needn't check for null. QVERIFY
// can't be used here, because it returns without a value.
QAction* Item(SpecForm& window, const char* name) {
    QAction* action = window.findChild<QAction*>(name);
    if (!action) qFatal("no menu item %s", name);
    return action;
}

}  // namespace

// The tests trigger the real menu items and let a scripted dialog answer for the user, so the path
// from the menu through the file reader to the model and the windows is run as a whole.
class TstImports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY2(QFileInfo(TestData).isDir(), qPrintable("no test data at " + TestData));
    }
    void dataMenuHoldsTheImports();
    void importVamasFillsAndDrawsTheRegions();
    void cancelChangesNothingAndTheDialogKeepsTheLastName();
    void aFileThatFailsSaysSo();
};

void TstImports::dataMenuHoldsTheImports() {
    App app;
    app.start();
    // The menu is looked up by its object name; the caption is checked separately below.
    QMenu* data = app.specForm().menuBar()->findChild<QMenu*>("Data");
    QVERIFY(data);
    QCOMPARE(data->title(), QString("Data"));
    QStringList captions;
    for (QAction* a : data->actions()) captions << a->text();
    // the imports lead the pull-down; the exports and printing follow them
    QCOMPARE(captions.mid(0, 5), (QStringList{"Import (Kratos)", "Import (Leybold)", "Import (Phi)", "Import (VAMAS)",
                                              "Import (ASCII)"}));
}

void TstImports::importVamasFillsAndDrawsTheRegions() {
    auto dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs* d = dialogs.get();
    App app(std::move(dialogs));
    app.start();
    // The answer must be waiting before the item is triggered, because the dialog is asked and the
    // file read before trigger() returns.
    d->files.push_back(TestData + "/vamas/surfacespectra_peg_be_4blocks.vms");
    Item(app.specForm(), "Import_VAMAS")->trigger();

    QCOMPARE(d->asked.size(), std::size_t(1));
    QCOMPARE(d->asked[0].title, QString("Import VAMAS format"));
    QCOMPARE(d->asked[0].filter, QString("VAMAS Files (*.*) |*.*|"));
    // The "*.*" of the filter has to become "*", as Qt would otherwise take the dot literally and
    // could hide files without an extension.
    QCOMPARE(QtFilter(d->asked[0].filter), QString("VAMAS Files (*)"));
    QVERIFY(d->messages.isEmpty());
    Model& model = app.model();
    // Each of the file's four blocks gets a region of its own, in slots 0 to 3.
    for (int r = 0; r < 4; ++r) QCOMPARE(model.Regions[r].HasData, True);
    QCOMPARE(model.Regions[1].NPoints, std::int16_t(240));
    QCOMPARE(app.specForm().windowTitle(), QString("Region 1"));
    XPSForm& main = app.xpsForm();
    // Region 0 is the current one and has the yellow button; region 3 holds data without being
    // current and has the green one.
    QVERIFY(main.regionButton(0)->styleSheet().contains("255, 255, 192"));
    QVERIFY(main.regionButton(3)->styleSheet().contains("192, 255, 192"));
    QCOMPARE(main.chiBox(2)->text(), QString("0"));
    // the survey is drawn in blue
    const QImage& image = app.specForm().canvas().image();
    int blue = 0;
    // The mask drops the alpha byte that pixel() returns on top of the colour. Only pure blue
    // counts, and more than 100 such pixels are wanted so that a few stray ones don't pass for a
    // curve.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) blue += (image.pixel(x, y) & 0xffffff) == 0x0000ff;
    QVERIFY(blue > 100);
}

void TstImports::cancelChangesNothingAndTheDialogKeepsTheLastName() {
    auto dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs* d = dialogs.get();
    App app(std::move(dialogs));
    app.start();
    const QString csv = TestData + "/ascii/twocol_c1s_be_header.csv";
    d->files.push_back(csv);
    Item(app.specForm(), "ImportAsc")->trigger();
    QCOMPARE(app.model().Regions[0].NPoints, std::int16_t(351));
    QCOMPARE(d->asked[0].title, QString("Import Ascii format (BE  Intensity)"));

    d->files.push_back(QString());
    Item(app.specForm(), "Import_Phi")->trigger();
    // asked[1] is the second question of this test, the one from the Phi import. The name carries
    // over from one format's import to another's.
    QCOMPARE(d->asked[1].name, csv);  // the dialog starts from the name last chosen
    QVERIFY(d->messages.isEmpty());   // an import's cancel is silent
    // The cancel empties the file name, but the region read before keeps its 351 points.
    QCOMPARE(app.model().FileName, std::string());
    QCOMPARE(app.model().Regions[0].NPoints, std::int16_t(351));
}

void TstImports::aFileThatFailsSaysSo() {
    auto dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs* d = dialogs.get();
    App app(std::move(dialogs));
    app.start();
    // The file exists and can be read but is in another format. The missing file further down
    // gives a different message, so the user can tell the two apart.
    d->files.push_back(TestData + "/ascii/twocol_c1s_be_header.csv");
    Item(app.specForm(), "Import_VAMAS")->trigger();
    QCOMPARE(d->messages, QStringList{"Not a VAMAS file"});
    d->files.push_back(TestData + "/no such file.vms");
    Item(app.specForm(), "Import_VAMAS")->trigger();
    // The list wasn't cleared after the first failure, so only its last entry belongs to this
    // import.
    QCOMPARE(d->messages.last(), QString("Error Reading File"));
}

QTEST_MAIN(TstImports)
#include "tst_imports.moc"
