// "Save Region Parameters" and "Load Region Parameters" in the spectrum window's "Parameters"
// menu, with the shared file dialog, offscreen: a fit model saved from one region and applied
// to the spectrum of another.
#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "scripted_app.h"
#include "shell/specform.h"
#include "shell/xpsform.h"

using namespace corvane;

namespace {

const QString KratosExport = QStringLiteral(CORVANE_OWN_TESTDATA "/kratos/c1s_two_peaks.des");

// The raw points of a region as two-column text, every count raised by `lift`: another
// measurement of the same energies.
QByteArray AsTwoColumns(const Region& g, float lift) {
    QByteArray text;
    for (int i = 1; i <= g.NPoints; ++i) {
        text += QByteArray::number(g.X[i], 'g', 9) + ' ' + QByteArray::number(g.Y[i] + lift, 'g', 9) + '\n';
    }
    return text;
}

}  // namespace

class TstRegionParams : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(QFileInfo::exists(KratosExport), qPrintable("missing " + KratosExport)); }
    void init();
    void aFitModelSavedFromOneRegionFitsAnother();
    void cancelsAreReported();
    void savingNeedsABackground();

private:
    // Region 1 fitted: the Kratos export, with its Shirley background and two peaks.
    void importFittedRegion();
    QString path(const QString& name) const { return QDir(dir->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> dir;
    ScriptedApp s;
};

void TstRegionParams::init() {
    s = StartScripted();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TstRegionParams::importFittedRegion() {
    s.dialogs->files.push_back(KratosExport);
    Menu(*s.app, "Import_Kratos");
    QCOMPARE(s.app->model().Regions[0].NPeaks, std::int16_t(2));
    QCOMPARE(s.app->model().Regions[0].HasBackground, True);
    s.dialogs->asked.clear();
    s.dialogs->messages.clear();
}

void TstRegionParams::aFitModelSavedFromOneRegionFitsAnother() {
    importFittedRegion();
    const Model& m = s.app->model();
    const QString saved = path("c1s.rpa");
    s.dialogs->files.push_back(saved);
    Menu(*s.app, "SaveRegionParameters");
    QCOMPARE(s.dialogs->asked.size(), std::size_t(1));
    QCOMPARE(s.dialogs->asked[0].kind, QString("save"));
    QCOMPARE(s.dialogs->asked[0].title, QString("Save region parameters"));
    QCOMPARE(s.dialogs->asked[0].filter, QString("Region Parameter Files (*.rpa) |*.rpa|"));
    // proposed from the last name chosen, the export's, up to its first "."
    QCOMPARE(s.dialogs->asked[0].name, KratosExport.left(KratosExport.indexOf('.') + 1) + "rpa");
    QCOMPARE(s.dialogs->messages, QStringList{"Parameter File saved"});
    QVERIFY(QFileInfo(saved).size() > 0);

    // another spectrum of the same energies in region 2
    const QString other = path("other.txt");
    QFile out(other);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(AsTwoColumns(m.Regions[0], 40));
    out.close();
    s.app->regClick(1);
    s.dialogs->files.push_back(other);
    Menu(*s.app, "ImportAsc");
    QCOMPARE(m.Regions[1].HasData, True);
    QCOMPARE(m.Regions[1].HasBackground, False);

    s.dialogs->asked.clear();
    s.dialogs->messages.clear();
    s.dialogs->files.push_back(saved);
    Menu(*s.app, "LoadRegionParameters");
    QCOMPARE(s.dialogs->asked.size(), std::size_t(1));
    QCOMPARE(s.dialogs->asked[0].kind, QString("open"));
    QCOMPARE(s.dialogs->asked[0].title, QString("Load Region Parameters"));
    QCOMPARE(s.dialogs->asked[0].filter, QString("Region Parameter Files (*.rpa) |*.rpa|"));
    QVERIFY(s.dialogs->messages.isEmpty());

    const Region& fitted = m.Regions[0];
    const Region& applied = m.Regions[1];
    QCOMPARE(applied.HasBackground, True);
    QCOMPARE(applied.BGType, fitted.BGType);
    QCOMPARE(applied.BGLow, fitted.BGLow);
    QCOMPARE(applied.BGHigh, fitted.BGHigh);
    QCOMPARE(applied.NPeaks, fitted.NPeaks);
    for (int k = 0; k < applied.NPeaks; ++k) {
        const Peak& from = m.Peaks[fitted.PeakIndex[k]];
        const Peak& to = m.Peaks[applied.PeakIndex[k]];
        QVERIFY(applied.PeakIndex[k] != fitted.PeakIndex[k]);  // new slots: the first region keeps its own
        QCOMPARE(to.RegionIndex, std::int16_t(1));
        QCOMPARE(to.Position, from.Position);
        QCOMPARE(to.FWHM, from.FWHM);
        QCOMPARE(to.GL, from.GL);
        // the button of region 2's peak shows its slot and can be pressed
        QPushButton* button = s.app->xpsForm().peakButton(10 + k);
        QCOMPARE(button->text(), QString::number(applied.PeakIndex[k]));
        QVERIFY(button->isEnabled());
    }
    QVERIFY(applied.Chi2 > 0);
}

void TstRegionParams::cancelsAreReported() {
    importFittedRegion();
    s.dialogs->files.push_back(QString());
    Menu(*s.app, "SaveRegionParameters");
    s.dialogs->files.push_back(QString());
    Menu(*s.app, "LoadRegionParameters");
    QCOMPARE(s.dialogs->messages, (QStringList{"Error in saving file", "Error in reading file"}));
    QCOMPARE(s.app->model().FileName, std::string());
    QCOMPARE(s.app->model().Regions[0].NPeaks, std::int16_t(2));
}

void TstRegionParams::savingNeedsABackground() {
    Menu(*s.app, "SaveRegionParameters");
    QVERIFY(s.dialogs->asked.empty());
    QVERIFY(s.dialogs->messages.isEmpty());
    // loading asks whatever the region holds, and the file routine refuses the empty region
    const QString saved = path("empty.rpa");
    QFile(saved).open(QIODevice::WriteOnly);
    s.dialogs->files.push_back(saved);
    Menu(*s.app, "LoadRegionParameters");
    QCOMPARE(s.dialogs->asked.size(), std::size_t(1));
    QCOMPARE(s.dialogs->messages.size(), 1);
}

QTEST_MAIN(TstRegionParams)
#include "tst_regionparams.moc"
