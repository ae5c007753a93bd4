// "Export (Spectrum)" and "Export (Peak Parameters)" in the spectrum window's "Data" menu, with
// the save form of the shared file dialog, offscreen.
#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "files/exports.h"
#include "scripted_app.h"
#include "shell/specform.h"

using namespace corvane;

namespace {

const QString KratosExport = QStringLiteral(CORVANE_OWN_TESTDATA "/kratos/c1s_two_peaks.des");

// A file that can't be opened and an empty one both give an empty array. The callers compare with
// text that isn't empty, so a missing file still fails.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One export command: its menu item, what the file dialog must be asked for, and the function
// whose text the file must hold.
struct Command {
    const char* item;
    const char* title;
    const char* filter;
    const char* extension;
    std::string (*text)(const Model&);
};

// The tests loop over this table, so that both exports are held to the same rules for success,
// cancel and failure.
const Command Commands[] = {
    {"Export", "Export Spectral and Fitted data in Ascii format", "Data Files (*.dat) |*.dat|", "dat",
     SpectrumExportText},
    {"ExportPeakParameters", "Export peak parameters", "Data Files (*.par) |*.par|", "par", PeakTableText},
};

}  // namespace

// Each test queues the answers of the file dialog in s.dialogs->files, triggers a menu item and
// then reads what was asked and which messages came. The order matters: an answer has to be queued
// before the command that uses it.
class TstExports : public QObject {
    Q_OBJECT
private slots:
    // When this check fails, Qt Test runs none of the other slots.
    void initTestCase() { QVERIFY2(QFileInfo::exists(KratosExport), qPrintable("missing " + KratosExport)); }
    void init();
    void aChosenFileIsWrittenAndReported();
    void cancelSaysErrorInSavingFile();
    void aFailedWriteIsNotReportedAsExported();
    void theProposalFollowsTheLastNameChosen();
    void theGuards();

private:
    // A fitted region: the Kratos export imported from a copy in a folder of its own.
    void importFittedRegion();

    std::unique_ptr<QTemporaryDir> dir;  // a fresh one for each test
    ScriptedApp s;
};

void TstExports::init() {
    s = StartScripted();
    // Replacing the pointer destroys the previous folder object, which removes that folder and its
    // files from the disk.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TstExports::importFittedRegion() {
    const QString copy = QDir(dir->path()).filePath("sample.des");
    // QFile::copy refuses to overwrite, so a copy left by an earlier call has to go first.
    QFile::remove(copy);
    QVERIFY(QFile::copy(KratosExport, copy));
    s.dialogs->files.push_back(copy);
    Menu(*s.app, "Import_Kratos");
    QCOMPARE(s.app->model().Regions[0].NPeaks, std::int16_t(2));
    // The import's own question is dropped, so that asked[0] is the first export dialog in the
    // test that follows.
    s.dialogs->asked.clear();
}

void TstExports::aChosenFileIsWrittenAndReported() {
    importFittedRegion();
    for (const Command& c : Commands) {
        s.dialogs->asked.clear();
        s.dialogs->messages.clear();
        const QString target = QDir(dir->path()).filePath(QString("out.") + c.extension);
        s.dialogs->files.push_back(target);
        Menu(*s.app, c.item);
        QCOMPARE(s.dialogs->asked.size(), std::size_t(1));
        QCOMPARE(s.dialogs->asked[0].kind, QString("save"));
        QCOMPARE(s.dialogs->asked[0].title, QString(c.title));
        QCOMPARE(s.dialogs->asked[0].filter, QString(c.filter));
        QCOMPARE(s.dialogs->messages, QStringList{"Data file exported"});
        const QByteArray written = Contents(target);
        // The bytes are compared with the text made from the model as it stands, so nothing may be
        // added or converted on the way to the disk.
        QCOMPARE(written, QByteArray::fromStdString(c.text(s.app->model())));
        // Guards the comparison above against two texts that agree because both are nearly empty.
        QVERIFY(written.count('\n') >= 3);
    }
}

void TstExports::cancelSaysErrorInSavingFile() {
    importFittedRegion();
    for (const Command& c : Commands) {
        s.dialogs->messages.clear();
        // A null string is how the scripted dialog plays a user's cancel.
        s.dialogs->files.push_back(QString());
        Menu(*s.app, c.item);
        QCOMPARE(s.dialogs->messages, QStringList{"Error in saving file"});
        // A cancelled export leaves no file name in the model.
        QCOMPARE(s.app->model().FileName, std::string());
    }
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"sample.des"});  // nothing written
}

void TstExports::aFailedWriteIsNotReportedAsExported() {
    importFittedRegion();
    for (const Command& c : Commands) {
        s.dialogs->messages.clear();
        // The folder doesn't exist, so the name is accepted by the dialog but the file can't be
        // opened for writing.
        s.dialogs->files.push_back(QDir(dir->path()).filePath("no such folder/out.txt"));
        Menu(*s.app, c.item);
        QCOMPARE(s.dialogs->messages, QStringList{"Error in writing file"});
    }
}

void TstExports::theProposalFollowsTheLastNameChosen() {
    importFittedRegion();
    const QString sample = QDir(dir->path()).filePath("sample.des");
    // In the second row the first dot is the one in "v1.2", so all after "/nowhere/v1." is dropped
    // and "par" added. Without a dot the name stays whole. The first row is worked out from the
    // path itself, since the temporary folder's name isn't known beforehand.
    const struct {
        QString chosen, proposed;
    } cases[] = {
        // the extension replaced from the first "." of the whole path on, a folder's included
        {sample, sample.left(sample.indexOf('.') + 1) + "par"},
        {"/nowhere/v1.2/scan.des", "/nowhere/v1.par"},
        {"/nowhere/scan", "/nowhere/scan"},
    };
    for (const auto& c : cases) {
        // an open dialog that chooses the name (the import of a missing file says so, changing nothing)
        s.dialogs->files.push_back(c.chosen);
        Menu(*s.app, "Import_Kratos");
        s.dialogs->asked.clear();
        s.dialogs->files.push_back(QString());
        Menu(*s.app, "ExportPeakParameters");
        QCOMPARE(s.dialogs->asked.size(), std::size_t(1));
        QCOMPARE(s.dialogs->asked[0].name, c.proposed);
        // the cancelled dialog keeps the proposal, from which the next one starts
        s.dialogs->files.push_back(QString());
        Menu(*s.app, "Export");
        // The second dialog starts from the first one's proposal with its last three letters
        // changed: "/nowhere/v1.par" becomes "/nowhere/v1.dat".
        QCOMPARE(s.dialogs->asked[1].name, c.proposed.contains('.') ? c.proposed.chopped(3) + "dat" : c.proposed);
    }
}

void TstExports::theGuards() {
    // no data: neither export asks for a file
    Menu(*s.app, "Export");
    Menu(*s.app, "ExportPeakParameters");
    // No answer was queued above, since neither command may get as far as the dialog.
    QVERIFY(s.dialogs->asked.empty());
    QVERIFY(s.dialogs->messages.isEmpty());

    // data without a background: the spectrum only
    importFittedRegion();
    QFile source(KratosExport);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray text = source.readAll();
    // With a count of 0 the import takes the same spectrum but sets up no peaks and no background.
    text.replace("Peaks in region=2", "Peaks in region=0");
    const QString bare = QDir(dir->path()).filePath("bare.des");
    QFile out(bare);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text);
    // Closing flushes the buffered bytes; without it the import could read a short file.
    out.close();
    s.dialogs->files.push_back(bare);
    Menu(*s.app, "Import_Kratos");
    // The region held a background from the first import, so this also shows that the second one
    // took it away.
    QCOMPARE(s.app->model().Regions[0].HasBackground, False);
    s.dialogs->asked.clear();
    Menu(*s.app, "ExportPeakParameters");
    QVERIFY(s.dialogs->asked.empty());
    s.dialogs->files.push_back(QDir(dir->path()).filePath("bare.dat"));
    Menu(*s.app, "Export");
    QCOMPARE(s.dialogs->asked.size(), std::size_t(1));
    QCOMPARE(s.dialogs->messages.last(), QString("Data file exported"));
    // The line ends right after the raw intensity, so the heading has no column for a background
    // or a fit.
    QVERIFY(Contents(QDir(dir->path()).filePath("bare.dat")).startsWith("B.E.(eV)           Raw Intensity\n"));
}

QTEST_MAIN(TstExports)
#include "tst_exports.moc"
