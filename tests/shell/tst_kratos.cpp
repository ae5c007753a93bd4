// "Import (Kratos)" in the spectrum window's "Data" menu, with the shared file dialog, offscreen.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "scripted_app.h"
#include "shell/specform.h"
#include "shell/xpsform.h"

using namespace corvane;

namespace {

const QString Export = QStringLiteral(CORVANE_OWN_TESTDATA "/kratos/c1s_two_peaks.des");

// The import has run to its end when this returns. A failed QVERIFY leaves only this helper, not
// the test that called it.
void ImportKratos(App& app) {
    QAction* item = app.specForm().findChild<QAction*>("Import_Kratos");
    QVERIFY(item);
    item->trigger();
}

}  // namespace

// Each test starts its own scripted program and queues one answer for the file dialog, a good
// file, a cancel or a damaged file, then compares the model and the main window with what that
// answer should lead to.
class TstKratos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(QFileInfo::exists(Export), qPrintable("missing " + Export)); }
    void aChosenExportFillsTheRegionAndItsPeaks();
    void aTypedDescriptionStays();
    void cancelIsSilentAndChangesNothing();
    void aDamagedExportSaysSo();
};

void TstKratos::aChosenExportFillsTheRegionAndItsPeaks() {
    // The names are bound by position: first the scripted dialogs, then the App.
    auto [d, app] = StartScripted();
    d->files.push_back(Export);
    ImportKratos(*app);

    QCOMPARE(d->asked.size(), std::size_t(1));
    QCOMPARE(d->asked[0].kind, QString("open"));
    QCOMPARE(d->asked[0].title, QString("Import Kratos Ascii format"));
    QCOMPARE(d->asked[0].filter, QString("Kratos Files (*.des) |*.des|"));
    QCOMPARE(QtFilter(d->asked[0].filter), QString("Kratos Files (*.des)"));
    QVERIFY(d->messages.isEmpty());
    const Region& g = app->model().Regions[0];
    QCOMPARE(g.NPoints, std::int16_t(21));
    QCOMPARE(g.NPeaks, std::int16_t(2));
    QCOMPARE(g.HasBackground, True);
    XPSForm& main = app->xpsForm();
    for (int j = 0; j < 2; ++j) {
        QCOMPARE(main.peakButton(j)->text(), QString::number(j));
        QVERIFY(main.peakButton(j)->isEnabled());
    }
    // The file has two peaks, so buttons 0 and 1 are enabled and the next one must stay off.
    QVERIFY(!main.peakButton(2)->isEnabled());
    QCOMPARE(main.descriptionBox()->text(), QString("Carbon on gold, after sputtering"));
    // A chi-square that is neither blank nor 0 shows that the fit was calculated for the imported
    // peaks. The text is trimmed because numbers may be printed with a leading blank.
    QVERIFY(!main.chiBox(0)->text().trimmed().isEmpty());
    QVERIFY(main.chiBox(0)->text().trimmed() != "0");
    QCOMPARE(app->specForm().windowTitle(), QString("Region 1"));
    QVERIFY(main.regionButton(0)->styleSheet().contains("255, 255, 192"));
}

void TstKratos::aTypedDescriptionStays() {
    auto [d, app] = StartScripted();
    // Typed before the import. An empty box takes the file's description, as the test above shows,
    // but text from the user wins.
    app->xpsForm().descriptionBox()->setText("Typed by the user");
    d->files.push_back(Export);
    ImportKratos(*app);
    // Shows that the import did run, so the kept description isn't just the result of nothing
    // happening.
    QCOMPARE(app->model().Regions[0].NPoints, std::int16_t(21));
    QCOMPARE(app->xpsForm().descriptionBox()->text(), QString("Typed by the user"));
}

void TstKratos::cancelIsSilentAndChangesNothing() {
    auto [d, app] = StartScripted();
    d->files.push_back(QString());
    ImportKratos(*app);
    QCOMPARE(d->asked.size(), std::size_t(1));
    QVERIFY(d->messages.isEmpty());
    QCOMPARE(app->model().FileName, std::string());
    QCOMPARE(app->model().Regions[0].HasData, False);
}

void TstKratos::aDamagedExportSaysSo() {
    auto [d, app] = StartScripted();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile source(Export);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray text = source.readAll();
    // Cuts the text at the last place where this number stands, so all that comes before is intact
    // and the reader meets the end of the file too early.
    text.truncate(text.lastIndexOf("1203.6"));
    QFile cut(dir.filePath("cut.des"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(text);
    // The cut text must be on the disk before the import opens the file.
    cut.close();
    d->files.push_back(cut.fileName());
    ImportKratos(*app);
    QCOMPARE(d->messages, QStringList{"Error in reading file"});
    // The part that could still be read must not reach the model: the region stays without data.
    QCOMPARE(app->model().Regions[0].HasData, False);
}

QTEST_MAIN(TstKratos)
#include "tst_kratos.moc"
