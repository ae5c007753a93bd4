// A whole session as a user works it, offscreen, through the windows only: the program started
// where the shipped options are, those options loaded again in the options dialog, a real VAMAS
// file imported, a Shirley background, two peaks
// added and one tied to the other, the region optimised, the data file saved, the program
// started again and the file opened, the peak table exported and read back.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QScopeGuard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "model/peaktable.h"
#include "scripted_app.h"
#include "shell/bgform.h"
#include "shell/cntform.h"
#include "shell/optform.h"
#include "shell/peakform.h"
#include "shell/specform.h"
#include "shell/xpsform.h"

using namespace corvane;

namespace {

const QString Spectrum = QStringLiteral(CORVANE_TESTDATA "/vamas/surfacespectra_peg_be_4blocks.vms");
const QString ShippedOptions = QStringLiteral(CORVANE_SHIPPED_OPTIONS);
constexpr int CarbonRegion = 1;  // the file's second block, C 1s, shown as region 2

void Press(QWidget& window, const char* name) {
    auto* button = window.findChild<QPushButton*>(name);
    if (!button) qFatal("no button %s", name);
    QTest::mouseClick(button, Qt::LeftButton);
}

void Type(QWidget& window, const char* box, const QString& text) {
    auto* edit = window.findChild<QLineEdit*>(box);
    if (!edit) qFatal("no box %s", box);
    edit->setText(text);
}

// What the peak table says of a peak, and what a user reads off it.
struct Row {
    int slot;
    double position, area, fwhm, gl;
};

// The rows of an exported peak table: a heading line, then one line per peak.
QList<Row> ReadPeakTable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<Row> rows;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].simplified().split(' ');
        if (f.size() != 5) continue;
        rows.append({f[0].toInt(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f[4].toDouble()});
    }
    return rows;
}

// The same row as the table's patterns print the peak before it was saved.
Row Printed(int slot, const Peak& peak) {
    const PeakRowTexts t = PeakRow(peak);
    return {slot, std::stod(t.position), std::stod(t.area), std::stod(t.fwhm), std::stod(t.gl)};
}

}  // namespace

class TstEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY2(QFileInfo::exists(Spectrum), qPrintable("missing " + Spectrum));
        QVERIFY2(QFileInfo::exists(ShippedOptions), qPrintable("missing " + ShippedOptions));
    }
    void aSessionSavedAndOpenedAgainExportsTheSamePeaks();
};

void TstEndToEnd::aSessionSavedAndOpenedAgainExportsTheSamePeaks() {
    // Started as the README starts it, in a folder that holds "default.opa": the line shape the
    // data file is recomputed with on opening comes from there.
    QTemporaryDir folder;
    QVERIFY(QFile::copy(ShippedOptions, folder.filePath("default.opa")));
    const QString started = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(started); });
    const QString dataFile = folder.filePath("peg.xps");
    const QString table = folder.filePath("peg.par");
    QList<Row> before;
    float chi2Before = 0;
    {
        ScriptedApp s = StartScripted();
        App& app = *s.app;
        const Model& m = app.model();

        // The shipped options, as a new user would load them.
        Press(app.xpsForm(), "Command1");
        s.dialogs->files.push_back(ShippedOptions);
        QTest::mouseClick(app.optForm().loadButton(), Qt::LeftButton);
        QTest::mouseClick(app.optForm().okButton(), Qt::LeftButton);
        QCOMPARE(m.Options.SearchTrials, std::int16_t(200));

        s.dialogs->files.push_back(Spectrum);
        Menu(app, "Import_VAMAS");
        QTest::mouseClick(app.xpsForm().regionButton(CarbonRegion), Qt::LeftButton);
        QCOMPARE(m.CurRegion, std::int16_t(CarbonRegion));

        Menu(app, "Background");
        Type(app.bgForm(), "LBE", "282");
        Type(app.bgForm(), "HBE", "292");
        app.bgForm().findChild<QComboBox*>("BG")->setCurrentText("Shirley");
        QTest::mouseClick(app.bgForm().acceptButton(), Qt::LeftButton);
        QVERIFY(m.Regions[CarbonRegion].HasBackground);

        // Two peaks, the second 1.5 eV above the first and tied to it.
        for (const char* position : {"285.0", "286.6"}) {
            Menu(app, "AddPeak");
            Type(app.peakForm(), "PosVal", position);
            Type(app.peakForm(), "FWHMVal", "1.3");
            QTest::mouseClick(app.peakForm().acceptButton(), Qt::LeftButton);
        }
        const Region& g = m.Regions[CarbonRegion];
        QCOMPARE(g.NPeaks, std::int16_t(2));
        const int first = g.PeakIndex[0], second = g.PeakIndex[1];
        QTest::mouseClick(app.xpsForm().peakButton(10 * CarbonRegion + 1), Qt::LeftButton);
        QCOMPARE(m.CurPeak, std::int16_t(second));
        QTest::mouseClick(app.peakForm().constraintsButton(TieParam::Position), Qt::LeftButton);
        Type(app.cntForm(), "RefPeak", QString::number(first));
        app.cntForm().findChild<QComboBox*>("ArgType")->setCurrentText("+");
        Type(app.cntForm(), "Arg", "1.5");
        app.cntForm().findChild<QCheckBox*>("Use")->setChecked(true);
        QTest::mouseClick(app.cntForm().okButton(), Qt::LeftButton);
        QVERIFY(s.dialogs->messages.isEmpty());
        QTest::mouseClick(app.peakForm().acceptButton(), Qt::LeftButton);
        QCOMPARE(m.Constraints[second].Position.Linked, True);

        const float chi2Placed = g.Chi2;
        Menu(app, "OptimiseRegion");
        QVERIFY2(g.Chi2 < chi2Placed / 2, qPrintable(QString("chi-square %1 from %2").arg(g.Chi2).arg(chi2Placed)));
        // The tie held through the fit.
        QCOMPARE(m.Peaks[second].Position, static_cast<float>(m.Peaks[first].Position + 1.5));
        chi2Before = g.Chi2;
        before = {Printed(first, m.Peaks[first]), Printed(second, m.Peaks[second])};

        s.dialogs->files.push_back(dataFile);
        Press(app.xpsForm(), "Save");
        QCOMPARE(s.dialogs->messages, QStringList{"File saved"});
    }

    // The program started again, the file opened and the table exported.
    ScriptedApp s = StartScripted();
    App& app = *s.app;
    s.dialogs->files.push_back(dataFile);
    Press(app.xpsForm(), "Open");
    const Model& m = app.model();
    QCOMPARE(m.CurRegion, std::int16_t(CarbonRegion));
    QCOMPARE(m.Regions[CarbonRegion].NPeaks, std::int16_t(2));
    QCOMPARE(m.Constraints[m.Regions[CarbonRegion].PeakIndex[1]].Position.Linked, True);
    QCOMPARE(m.Regions[CarbonRegion].Chi2, chi2Before);

    s.dialogs->files.push_back(table);
    Menu(app, "ExportPeakParameters");
    QCOMPARE(s.dialogs->messages, QStringList{"Data file exported"});
    const QList<Row> after = ReadPeakTable(table);
    QCOMPARE(after.size(), before.size());
    for (qsizetype k = 0; k < after.size(); ++k) {
        QCOMPARE(after[k].slot, before[k].slot);
        QCOMPARE(after[k].position, before[k].position);
        QCOMPARE(after[k].area, before[k].area);
        QCOMPARE(after[k].fwhm, before[k].fwhm);
        QCOMPARE(after[k].gl, before[k].gl);
    }
}

QTEST_MAIN(TstEndToEnd)
#include "tst_endtoend.moc"
