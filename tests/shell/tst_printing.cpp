// "Print Spectrum", "Print with peak parameters" and "Export to clipboard": the notice and canvas
// windows, the real clipboard offscreen, a PDF printer, and the default printer of a real print
// system (a cups-pdf queue, which writes each job as a PDF into $HOME/PDF).
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "model/calintensities.h"
#include "model/xps.h"
#include "scripted_dialogs.h"
#include "shell/app.h"
#include "shell/clipform.h"
#include "shell/pageoutput.h"
#include "shell/printingform.h"
#include "shell/specform.h"
#include "shell/xpsform.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

// A C 1s-like region with a linear background and two peaks, in slots 0 and 4.
void PutPeakTableRegion(Model& model, const std::string& caption) {
    // 121 points 0.1 eV apart run from 291 down to 279 eV, the same limits the background gets
    // below. Each Gaussian falls to half its height at half its width from the centre: the first
    // adds 1000 counts at 284.8 and 500 at 285.4.
    Region& g = PutSpectrum(model, 0, 121, 291, 0.1, [](double x) {
        return 100 + 1000 * std::exp(-std::log(2.0) * std::pow(2 * (x - 284.8) / 1.2, 2)) +
               400 * std::exp(-std::log(2.0) * std::pow(2 * (x - 286.5) / 1.4, 2));
    });
    // Padding before cutting gives exactly TextLength characters, whether the caption is shorter
    // or longer than that.
    g.Caption = (caption + std::string(TextLength, ' ')).substr(0, TextLength);
    // The spectrum went into region 0 but the background goes to the current region, so callers
    // need region 0 to be current.
    PutLinearBackground(model, model.CurRegion, 279, 291);
    // The peaks repeat the centres and widths of the curve above. Slots 1 to 3 are skipped, so a
    // table that simply ran through neighbouring slots would miss the second peak.
    PutPeakOfHeight100(model, 0, 284.8f, 1.2f, 30);
    PutPeakOfHeight100(model, 4, 286.5f, 1.4f, 0);
    CalRegionIntensities(model);
}

// Must match the printed table to the character: slot 4 at 286.5 gives "286.500eV", three decimals
// and no space before the unit.
std::string PositionText(const Model& model, int slot) {
    return QString::number(model.Peaks[slot].Position, 'f', 3).toStdString() + "eV";
}

// Looks the action up by object name, not by its caption; the result is null when no action has
// that name.
QAction* Item(App& app, const char* name) { return app.specForm().findChild<QAction*>(name); }

// Whether `window` is visible while the command yields: a zero timer fires inside the yield.
struct SeenDuringYield {
    // Stays false when the timer never fires, so a true value proves both that the command yielded
    // and that the window was up at that moment.
    bool visible = false;
    QString title, notice;
    QTimer timer;
    // Build it before the command is given. `window` is called only when the timer fires, and the
    // slot writes through `this`, so the object has to stay where it was built until then.
    explicit SeenDuringYield(std::function<QWidget*()> window) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this, window] {
            const QWidget* w = window();
            visible = w->isVisible();
            title = w->windowTitle();
            if (const QLabel* label = w->findChild<QLabel*>()) notice = label->text();
        });
        timer.start(0);
    }
};

// Counts exact matches only, alpha included: blended shades at the edge of a line are left out,
// and `colour` has to be opaque to match an RGB32 image.
int Count(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
}

// The height of the first black run down the middle column: the frame's top line.
int FrameLineWidth(const QImage& image) {
    const int x = image.width() / 2;
    int y = 0;
    while (y < image.height() && image.pixel(x, y) != qRgb(0, 0, 0)) ++y;
    // With rows 0 to 9 clear and rows 10 to 14 black, y stops at 10 and the run is 5. A column
    // without black takes y to the image height and gives 0.
    int run = 0;
    while (y + run < image.height() && image.pixel(x, y + run) == qRgb(0, 0, 0)) ++run;
    return run;
}

QString Run(const QString& program, const QStringList& args, bool* ok = nullptr) {
    QProcess process;
    process.start(program, args);
    // A program that cannot be started, runs past 30 seconds, crashes or returns a nonzero code
    // counts as failed.
    const bool done = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
                      process.exitCode() == 0;
    if (ok) *ok = done;
    // Whatever was written is returned even after a failure, so a caller that cares has to look at
    // `ok`.
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text and page count of a whole PDF, none while it is still being written.
struct PdfContents {
    QString text;
    int pages = 0;
};
// An empty result means "not readable now", not "wrong page": the polling loop of the
// default-printer test relies on this to try the same file again later.
std::optional<PdfContents> ReadPdf(const QString& path) {
    bool ok = false;
    const QString info = Run("pdfinfo", {path}, &ok);
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    if (!ok || !pages.hasMatch()) return std::nullopt;
    // The final "-" sends the text to standard output, where Run collects it; -layout keeps words
    // in their places on the page.
    const QString text = Run("pdftotext", {"-layout", path, "-"}, &ok);
    if (!ok) return std::nullopt;
    return PdfContents{text, pages.captured(1).toInt()};
}

// A caption that no other run prints: the test may run in two builds, and in several worktrees,
// on one print queue. Digits only: letters such as "ff" become one ligature glyph on the way
// through the queue, which pdftotext then leaves out.
std::string UniqueCaption(const char* prefix) {
    // The upper bound is exclusive, and both bounds keep the number at eight digits. "Table " plus
    // eight digits makes 14 characters, which must fit in TextLength, or the padded caption would
    // be cut and never found in the PDF.
    return prefix + std::to_string(QRandomGenerator::global()->bounded(10000000, 99999999));
}

}  // namespace

// Each test builds its own App, so no model carries over, but the clipboard belongs to the whole
// process. Functions ending in _data supply the rows for the test of the same name.
class TstPrinting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void commandsWithoutAPageDoNothing();
    void clipboardHoldsThePageAsABitmap();
    void secondCopyHoldsOnlyTheSecondPage();
    void printerProblemsAreReported_data();
    void printerProblemsAreReported();
    void pageOnAPdfPrinter_data();
    void pageOnAPdfPrinter();
    void printsOnTheDefaultPrinter_data();
    void printsOnTheDefaultPrinter();
};

void TstPrinting::initTestCase() {
    // Installing null is only a way to get hold of the handler in place. It is static because the
    // lambda below must capture nothing to serve as a plain function pointer.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        // Other messages still reach the earlier handler, which Qt Test needs to match the
        // warnings announced with ignoreMessage.
        if (!text.contains("propagateSizeHints")) previous(type, context, text);
    });
}

void TstPrinting::commandsWithoutAPageDoNothing() {
    // The App takes ownership; the raw pointer is kept to read the recorded messages and is good
    // only while the App lives.
    auto* dialogs = new ScriptedDialogs;
    App app{std::unique_ptr<Dialogs>(dialogs)};
    app.start();
    QGuiApplication::clipboard()->setText("kept");
    // region 1 empty; then a single energy, which has no range to plot
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass reuses the same App, now with one point at 285 eV.
        if (pass == 1) PutSpectrum(app.model(), 0, 1, 285, 1, [](double) { return 5; });
        for (const char* name : {"ExportClip", "PrintG", "Printwithpeakparameters"}) {
            QAction* item = Item(app, name);
            QVERIFY2(item, name);
            SeenDuringYield clip([&] { return static_cast<QWidget*>(&app.clipForm()); });
            SeenDuringYield notice([&] { return static_cast<QWidget*>(&app.printingForm()); });
            item->trigger();
            // A command that returns at once never yields, so the zero timers get their turn here,
            // and must still find both windows hidden.
            QCoreApplication::processEvents();
            QVERIFY2(!clip.visible, name);
            QVERIFY2(!notice.visible, name);
        }
    }
    // The text put there at the start would be gone if any of the six triggers had written to the
    // clipboard.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("kept"));
    QVERIFY(dialogs->messages.isEmpty());

    // the three items close the "Data" pull-down, in this order
    const QList<QAction*> items = app.specForm().findChild<QMenu*>("Data")->actions();
    QStringList captions;
    for (const QAction* a : items) captions << a->text();
    // The leading "|" makes the first of the three match as a whole caption, not as the tail of a
    // longer one.
    QVERIFY(captions.join("|").endsWith("|Export to clipboard|Print Spectrum|Print with peak parameters"));
}

void TstPrinting::clipboardHoldsThePageAsABitmap() {
    App app;
    app.start();
    PutPeakTableRegion(app.model(), "C 1s clip");
    app.xpsForm().descriptionBox()->setText("typed description");
    SeenDuringYield canvas([&] { return static_cast<QWidget*>(&app.clipForm()); });
    Item(app, "ExportClip")->trigger();
    QVERIFY(canvas.visible);
    QCOMPARE(canvas.title, QString("Clipboard Grahics"));
    QVERIFY(!app.clipForm().isVisible());

    // RGB32 makes every pixel opaque, so the exact colour comparisons below hold whatever format
    // the clipboard returns.
    const QImage image = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The page size is given in 1440ths of an inch. At 96 dots per inch, 7980 becomes 532 pixels
    // and 6516 becomes 434.4, rounded to 434.
    const QSize expected(qRound(7980 * screen->logicalDotsPerInchX() / 1440),
                         qRound(6516 * screen->logicalDotsPerInchY() / 1440));
    QCOMPARE(image.size(), expected);
    QCOMPARE(app.clipForm().size(), expected);
    // window-coloured, with black ink only: frame, texts, curves
    const QRgb window = app.clipForm().palette().color(QPalette::Window).rgb();
    QCOMPARE(image.pixel(0, 0), window);
    const int background = Count(image, window), black = Count(image, qRgb(0, 0, 0));
    QVERIFY2(background > image.width() * image.height() / 2, qPrintable(QString::number(background)));
    QVERIFY2(black > 3000, qPrintable(QString::number(black)));
    // Neither count can be negative, so a sum of 0 rules out both blue and red.
    QCOMPARE(Count(image, qRgb(0, 0, 255)) + Count(image, qRgb(255, 0, 0)), 0);
    QCOMPARE(FrameLineWidth(image), 5);
}

void TstPrinting::secondCopyHoldsOnlyTheSecondPage() {
    App app;
    app.start();
    PutPeakTableRegion(app.model(), "first");
    Item(app, "ExportClip")->trigger();
    // Held by value, so the later copies to the clipboard leave this image as it is.
    const QImage first = QGuiApplication::clipboard()->image();

    // a narrower spectrum without a background, copied second
    app.model().Regions[0] = Region{};
    PutSpectrum(app.model(), 0, 50, 120, 0.2, [](double x) { return 10 + x; }).Caption = "second";
    Item(app, "ExportClip")->trigger();
    const QImage second = QGuiApplication::clipboard()->image();

    // The reference comes from an App that never drew the first page: anything left over from that
    // page would make the two images differ.
    App fresh;
    fresh.start();
    PutSpectrum(fresh.model(), 0, 50, 120, 0.2, [](double x) { return 10 + x; }).Caption = "second";
    Item(fresh, "ExportClip")->trigger();
    const QImage alone = QGuiApplication::clipboard()->image();
    QVERIFY(second != first);
    QVERIFY(second == alone);
}

void TstPrinting::printerProblemsAreReported_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    // what the toolkit gives as the default printer where none is installed
    QTest::newRow("no printer") << QString() << "No printer is installed: the page was not printed.";
    // The folder does not exist inside the temporary directory, so the file cannot be created. The
    // text opens with a space because only the end of the message is compared.
    QTest::newRow("fails to start") << "no/such/folder/page.pdf" << " could not be started: the page was not printed.";
}

void TstPrinting::printerProblemsAreReported() {
    QFETCH(QString, output);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto* dialogs = new ScriptedDialogs;
    App app{std::unique_ptr<Dialogs>(dialogs)};
    app.start();
    PutPeakTableRegion(app.model(), "C 1s");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    if (!output.isEmpty()) printer.setOutputFileName(dir.filePath(output));
    SeenDuringYield notice([&] { return static_cast<QWidget*>(&app.printingForm()); });
    // Qt Test fails a test whose announced warning does not arrive, so it is announced only for
    // the row that gives a file name.
    if (!output.isEmpty()) QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    PrintPage(app, PageKind::WithPeakTable, printer);
    QVERIFY(notice.visible);
    QCOMPARE(notice.notice, QString("Printing...."));
    // The notice has to go away after a failed print too, not just after a good one.
    QVERIFY(!app.printingForm().isVisible());
    QCOMPARE(dialogs->messages.size(), 1);
    QVERIFY2(dialogs->messages[0].endsWith(message), qPrintable(dialogs->messages[0]));
}

void TstPrinting::pageOnAPdfPrinter_data() {
    QTest::addColumn<PageKind>("kind");
    QTest::addColumn<bool>("table");
    QTest::newRow("with peak table") << PageKind::WithPeakTable << true;
    QTest::newRow("plot only") << PageKind::PlotOnly << false;
}

void TstPrinting::pageOnAPdfPrinter() {
    QFETCH(PageKind, kind);
    QFETCH(bool, table);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Missing tools fail this test, while the default-printer test skips, since it depends on the
    // machine's print setup anyway.
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
             "pdftotext and pdfinfo (poppler-utils) are missing: scripts/install-deps.sh installs them");
    auto* dialogs = new ScriptedDialogs;
    App app{std::unique_ptr<Dialogs>(dialogs)};
    app.start();
    PutPeakTableRegion(app.model(), "C 1s on paper");
    app.xpsForm().descriptionBox()->setText("Sample B, after sputtering");
    const QString path = dir.filePath("page.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    PrintPage(app, kind, printer);
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(!app.printingForm().isVisible());
    // One read is enough here: the file has to be complete when PrintPage returns, unlike a job
    // that passes through a queue.
    const std::optional<PdfContents> pdf = ReadPdf(path);
    QVERIFY(pdf);
    QCOMPARE(pdf->pages, 1);
    QVERIFY(pdf->text.contains("C 1s on paper"));
    QVERIFY(pdf->text.contains("Sample B, after sputtering"));
    QVERIFY(pdf->text.contains("Binding Energy (eV)"));
    // Comparing with `table` checks both ways: the peak table must be there on one kind of page
    // and absent from the other.
    QCOMPARE(pdf->text.contains("Position"), table);
    QCOMPARE(pdf->text.contains(QString::fromStdString(PositionText(app.model(), 4))), table);
    // drawn with the painter, the page stays a small vector file
    QVERIFY2(QFileInfo(path).size() < 200000, qPrintable(QString::number(QFileInfo(path).size())));
}

void TstPrinting::printsOnTheDefaultPrinter_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("table");
    QTest::newRow("Print with peak parameters") << "Printwithpeakparameters" << true;
    QTest::newRow("Print Spectrum") << "PrintG" << false;
}

void TstPrinting::printsOnTheDefaultPrinter() {
    QFETCH(QString, item);
    QFETCH(bool, table);
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull())
        QSKIP("No print system: no default printer. As root, scripts/print-queue.sh (run by ctest before this "
              "test) starts CUPS with a cups-pdf queue as the default printer; it says why it could not.");
    // Keeps the test from using up paper on a real printer that happens to be the default.
    if (!printer.makeAndModel().contains("CUPS-PDF", Qt::CaseInsensitive))
        QSKIP(qPrintable("The default printer \"" + printer.printerName() + "\" (" + printer.makeAndModel() +
                         ") is not a cups-pdf queue: no test page is printed on it."));
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are missing: scripts/install-deps.sh installs them");
    const QDir out(QDir::homePath() + "/PDF");

    auto* dialogs = new ScriptedDialogs;
    App app{std::unique_ptr<Dialogs>(dialogs)};
    app.start();
    const std::string caption = UniqueCaption(table ? "Table " : "Plot ");
    PutPeakTableRegion(app.model(), caption);
    app.xpsForm().descriptionBox()->setText("Printed by the test");
    // File times may be kept in whole seconds: a job sent at 5.4 s could be stamped 5 and look too
    // old. Two seconds of slack put the limit at 3.4.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-2);
    QElapsedTimer clock;
    clock.start();
    Item(app, qPrintable(item))->trigger();
    const qint64 printed = clock.elapsed();
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(!app.printingForm().isVisible());

    // the queue writes the job a moment after it was sent: look until it is there whole
    QString found;
    std::optional<PdfContents> pdf;
    // The 60 seconds count from before the command, so time spent sending the job is included.
    while (found.isEmpty() && clock.elapsed() < 60000) {
        QTest::qWait(100);
        for (const QFileInfo& file : out.entryInfoList({"*.pdf"}, QDir::Files)) {
            // Passing over older files avoids starting two programs for each PDF that earlier runs
            // left in the folder.
            if (file.lastModified() < started) continue;
            pdf = ReadPdf(file.filePath());
            // Other runs may print to the same folder, so the caption decides which file is this
            // job. An unfinished one gives no contents and is read again in the next round.
            if (pdf && pdf->text.contains(QString::fromStdString(caption))) {
                found = file.filePath();
                break;
            }
        }
    }
    QVERIFY2(!found.isEmpty(), qPrintable("no PDF with \"" + QString::fromStdString(caption) + "\" appeared in " +
                                          out.path() + " within 60 s"));
    qInfo("%s: sent in %lld ms, PDF %s after %lld ms", qPrintable(item), printed, qPrintable(QFileInfo(found).fileName()),
          clock.elapsed());
    // Removed before the remaining checks, because a failing check returns at once and would leave
    // the file behind. Its text is already in `pdf`.
    QFile::remove(found);
    QCOMPARE(pdf->pages, 1);
    QVERIFY(pdf->text.contains("Printed by the test"));
    QVERIFY(pdf->text.contains("Binding Energy (eV)"));
    QCOMPARE(pdf->text.contains("Position"), table);
    // Slots 0 and 4 are both looked for, as "284.800eV" and "286.500eV", so a table that stops
    // after the first peak fails.
    QCOMPARE(pdf->text.contains(QString::fromStdString(PositionText(app.model(), 0))), table);
    QCOMPARE(pdf->text.contains(QString::fromStdString(PositionText(app.model(), 4))), table);
}

QTEST_MAIN(TstPrinting)
#include "tst_printing.moc"
