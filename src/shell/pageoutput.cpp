#include "shell/pageoutput.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>

#include "shell/app.h"
#include "shell/clipform.h"
#include "shell/printingform.h"
#include "shell/qtsurface.h"
#include "shell/xpsform.h"

using corvane::PageKind;

namespace {

// The description box as it stands, edits included.
std::string Description(App& app) { return app.xpsForm().descriptionBox()->text().toLatin1().toStdString(); }

// The print job's name, which the print queue shows: the program and the region's caption.
QString JobName(App& app) {
    const corvane::Model& model = app.model();
    const std::string& text = model.Regions[model.CurRegion].Caption;
    const QString caption = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    return caption.isEmpty() ? QString("CORVANE") : "CORVANE " + caption;
}

// Draws the page with the painter, never through a widget: on a printer of 600 or 1200 dots per
// inch a widget's picture would be rasterised at that resolution. An empty text when printed.
QString DrawOnPrinter(App& app, PageKind kind, QPrinter& printer) {
    // Where no print queue exists the toolkit falls back to PDF output with no file to write.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        return "No printer is installed: the page was not printed.";
    printer.setDocName(JobName(app));
    QtSurface page(QApplication::font(), Qt::black, Qt::white);
    page.setBold(false);
    if (!page.begin(&printer, QSizeF(printer.width(), printer.height()))) {
        const QString name = printer.printerName().isEmpty() ? QString() : " \"" + printer.printerName() + "\"";
        return "The printer" + name + " could not be started: the page was not printed.";
    }
    corvane::DrawPage(app.model(), Description(app), page, kind);
    page.end();
    return {};
}

void PrintOnDefaultPrinter(App& app, PageKind kind) {
    if (!corvane::PageDrawable(app.model())) return;
    QPrinter printer(QPrinter::HighResolution);
    PrintPage(app, kind, printer);
}

}  // namespace

void PrintPage(App& app, PageKind kind, QPrinter& printer) {
    if (!corvane::PageDrawable(app.model())) return;
    // The windows stay live during the yield: the user may close the notice meanwhile.
    const QPointer<PrintingForm> notice = &app.printingForm();
    notice->show();
    QCoreApplication::processEvents();
    const QString problem = DrawOnPrinter(app, kind, printer);
    if (notice) notice->hide();
    if (!problem.isEmpty()) app.dialogs().message(problem);
}

void PrintPlotWithPeakTable(App& app) { PrintOnDefaultPrinter(app, PageKind::WithPeakTable); }

void PrintPlot(App& app) { PrintOnDefaultPrinter(app, PageKind::PlotOnly); }

void CopyPlotToClipboard(App& app) {
    if (!corvane::PageDrawable(app.model())) return;
    app.clipForm().show();
    app.clipForm().clearPicture();
    QCoreApplication::processEvents();
    // A canvas closed by the user during the yield comes back cleared and hidden.
    ClipForm& canvas = app.clipForm();
    corvane::DrawPage(app.model(), Description(app), canvas.surface(), PageKind::Clipboard);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(canvas.picture());
    canvas.hide();
}
