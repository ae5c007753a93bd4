// The spectrum window's menu bar through the windows, offscreen, the dialogs answered by the
// test: its order, each command's guard before any dialog, the region-caption and region-shift
// dialogs, Delete Region's question and the cursor readout.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include "forms/busy.h"
#include "forms/specform.h"
#include "model/numtext.h"
#include "model/redraw.h"
#include "scripted_app.h"
#include "shell/bgform.h"
#include "shell/peakform.h"
#include "shell/plotcanvas.h"
#include "shell/regionforms.h"
#include "shell/specform.h"
#include "shell/xpsform.h"
#include "pixels.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

// What the region holds when a command is given.
enum class State { Empty, Data, Background };

// Region r: 200 points from 295 eV to 280 eV, a peak on a sloping base; with a linear
// background from 282 to 293 eV when asked.
void PutRegion(Model& model, int r, State state = State::Data) {
    if (state == State::Empty) return;
    PutSpectrum(model, r, 200, 295, 15.0 / 199, [](double x) {
        return 300 + 20 * (x - 280) + 5000 * std::exp(-std::pow((x - 284.8) / 0.7, 2));
    }).Caption = "C 1s                ";
    if (state == State::Background && !PutLinearBackground(model, r, 282, 293)) qFatal("no background");
}

// What the spectrum window shows: the drawing so far, finished as painting finishes it.
const QImage& Shown(PlotCanvas& canvas) {
    canvas.surface().end();
    return canvas.image();
}

QStringList Texts(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* a : actions) texts << a->text();
    return texts;
}

}  // namespace

class TstSpecMenu : public QObject {
    Q_OBJECT
private slots:
    void menuBarInItsOrder();
    void guardsComeBeforeAnyDialog();
    void captionTypedIntoItsDialog();
    void captionDialogKeepsToItsRegion();
    void shiftTypedIntoItsDialog();
    void smallDialogsStayUsableWhileFitting();
    void deleteRegionAsksFirst();
    void readoutFollowsTheMouse();
    void readoutWipesALongerOneWhole();
    void readoutInsideTheYieldsOfWorkThatLeavesTheWindowEnabled();
};

void TstSpecMenu::menuBarInItsOrder() {
    ScriptedApp s = StartScripted();
    QMenuBar* bar = s.app->specForm().menuBar();
    QCOMPARE(Texts(bar->actions()),
             (QStringList{"Data", "Background", "Add Peak", "Parameters", "Optimise Region", "ReDisplay"}));
    QMenu* data = bar->actions()[0]->menu();
    QMenu* parameters = bar->actions()[3]->menu();
    QVERIFY(data && parameters);
    QCOMPARE(Texts(data->actions()),
             (QStringList{"Import (Kratos)", "Import (Leybold)", "Import (Phi)", "Import (VAMAS)", "Import (ASCII)",
                          "Export (Spectrum)", "Export (Peak Parameters)", "Export to clipboard", "Print Spectrum",
                          "Print with peak parameters"}));
    QCOMPARE(Texts(parameters->actions()),
             (QStringList{"Region Caption", "Load Region Parameters", "Save Region Parameters", "Clear Parameters",
                          "Delete Region", "Region Shift"}));
    for (const QAction* a : bar->actions()) QVERIFY(a->isEnabled());
}

// Each command that shows something, given on an empty region, one with data and one with a
// background as well: a file dialog (cancelled), the question (answered No), a dialog, a
// drawing or the main window's chi-square box. A command that does not apply shows nothing.
void TstSpecMenu::guardsComeBeforeAnyDialog() {
    struct Case {
        const char* name;
        bool empty, data, background;
    };
    const Case cases[] = {
        {"Import_Kratos", true, true, true},         {"Import_Leybold", true, true, true},
        {"Import_Phi", true, true, true},            {"Import_VAMAS", true, true, true},
        {"ImportAsc", true, true, true},             {"Export", false, true, true},
        {"ExportPeakParameters", false, false, true}, {"Background", false, true, true},
        {"AddPeak", false, false, true},             {"RegionCaption", true, true, true},
        {"LoadRegionParameters", true, true, true},  {"SaveRegionParameters", false, false, true},
        {"ClearParameters", true, true, true},       {"Delete_Region", true, true, true},
        {"RegionShift", true, true, true},           {"ReDisplay", false, true, true},
    };
    for (const Case& c : cases) {
        for (State state : {State::Empty, State::Data, State::Background}) {
            ScriptedApp s = StartScripted();
            App& app = *s.app;
            s.dialogs->yes = false;
            PutRegion(app.model(), 0, state);
            Menu(app, c.name);
            const bool acted = !s.dialogs->asked.empty() || !s.dialogs->questions.isEmpty() ||
                               app.bgForm().isVisible() || app.peakForm().isVisible() ||
                               app.rCaptionForm().isVisible() || app.regionShiftForm().isVisible() ||
                               app.xpsForm().chiBox(0)->text() == " 0" ||
                               CountPixels(Shown(app.specForm().canvas()), qRgb(0, 0, 255)) > 0;
            const bool expected = state == State::Empty ? c.empty : state == State::Data ? c.data : c.background;
            static const QStringList states{"empty", "with data", "with a background"};
            const QString what = QString("%1 on a region %2").arg(c.name, states[static_cast<int>(state)]);
            QVERIFY2(acted == expected, qPrintable(what + (acted ? " acted" : " did nothing")));
            // a cancelled file dialog: no other message than the command's cancel text
            QVERIFY2(s.dialogs->messages.size() <= 1, qPrintable(what));
        }
    }
}

void TstSpecMenu::captionTypedIntoItsDialog() {
    ScriptedApp s = StartScripted();
    App& app = *s.app;
    PutRegion(app.model(), 0);
    Menu(app, "RegionCaption");
    RCaptionForm& dialog = app.rCaptionForm();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.windowTitle(), QString("Region Caption"));
    QCOMPARE(dialog.button()->text(), QString("OK"));
    QCOMPARE(dialog.textBox()->text(), QString("C 1s                "));  // all 20 characters

    // typed: a character beyond Latin-1 and 25 characters in all
    dialog.textBox()->setText(QString::fromUtf8("\u20AC"));
    QTest::keyClicks(dialog.textBox(), " 2p3/2 after etching!");
    QTest::mouseClick(dialog.button(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(app.model().Regions[0].Caption, std::string("? 2p3/2 after etchin"));
    QVERIFY(CountPixels(Shown(app.specForm().canvas()), qRgb(0, 0, 255)) > 0);  // drawn again

    Menu(app, "RegionCaption");
    QCOMPARE(app.rCaptionForm().textBox()->text(), QString("? 2p3/2 after etchin"));

    // closed by the user, it comes back with its design contents, filled from the region
    app.rCaptionForm().close();
    Menu(app, "RegionCaption");
    QCOMPARE(app.rCaptionForm().textBox()->text(), QString("? 2p3/2 after etchin"));
}

// Opened for region 1, OK pressed after region 2 was made current: region 1 takes the caption,
// and the plot of region 2 is not drawn over.
void TstSpecMenu::captionDialogKeepsToItsRegion() {
    ScriptedApp s = StartScripted();
    App& app = *s.app;
    PutRegion(app.model(), 0);
    PutRegion(app.model(), 1);
    Menu(app, "RegionCaption");
    app.regClick(1);
    QCOMPARE(app.specForm().windowTitle(), QString("Region 2"));
    app.specForm().canvas().surface().clear();
    app.rCaptionForm().textBox()->setText("first");
    QTest::mouseClick(app.rCaptionForm().button(), Qt::LeftButton);
    QCOMPARE(app.model().Regions[0].Caption, std::string("first               "));
    QCOMPARE(app.model().Regions[1].Caption, std::string("C 1s                "));
    QCOMPARE(CountPixels(Shown(app.specForm().canvas()), qRgb(0, 0, 255)), 0);
}

void TstSpecMenu::shiftTypedIntoItsDialog() {
    ScriptedApp s = StartScripted();
    App& app = *s.app;
    PutRegion(app.model(), 0);
    Menu(app, "RegionShift");
    RegionShiftForm& dialog = app.regionShiftForm();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.windowTitle(), QString("Region Shift"));
    QCOMPARE(dialog.button()->text(), QString("Accept"));
    QStringList labels;
    for (const QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text();
    QCOMPARE(labels, (QStringList{"Shift", "eV"}));
    QCOMPARE(dialog.textBox()->text(), QString("0"));

    dialog.textBox()->clear();
    QTest::keyClicks(dialog.textBox(), "0.35 eV");
    // opened for region 1, accepted with region 3 current
    app.regClick(2);
    QTest::mouseClick(dialog.button(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(app.model().Regions[0].Shift, 0.35f);
    QCOMPARE(app.model().Regions[2].Shift, 0.0f);
    app.regClick(0);
    Menu(app, "RegionShift");
    QCOMPARE(dialog.textBox()->text(), QString("0.35"));
}

// The working windows are locked while a fit runs; the two small dialogs are not.
void TstSpecMenu::smallDialogsStayUsableWhileFitting() {
    ScriptedApp s = StartScripted();
    App& app = *s.app;
    PutRegion(app.model(), 0);
    Menu(app, "RegionCaption");
    Menu(app, "RegionShift");
    FittingScope fitting(app.model());
    QVERIFY(!app.specForm().isEnabled());
    QVERIFY(app.rCaptionForm().isEnabled());
    QVERIFY(app.regionShiftForm().isEnabled());
    app.regionShiftForm().textBox()->setText("-2");
    QTest::mouseClick(app.regionShiftForm().button(), Qt::LeftButton);
    QCOMPARE(app.model().Regions[0].Shift, -2.0f);
}

void TstSpecMenu::deleteRegionAsksFirst() {
    ScriptedApp s = StartScripted();
    App& app = *s.app;
    PutRegion(app.model(), 0, State::Background);
    RedrawRegion(app.model());
    s.dialogs->yes = false;
    Menu(app, "Delete_Region");
    QCOMPARE(s.dialogs->questions,
             QStringList{"!! WARNING !!: All information in this region data will be deleted! Continue?"});
    QCOMPARE(app.model().Regions[0].HasData, True);
    QCOMPARE(app.model().Regions[0].HasBackground, True);
    QVERIFY(CountPixels(Shown(app.specForm().canvas()), qRgb(0, 0, 255)) > 0);

    s.dialogs->yes = true;
    Menu(app, "Delete_Region");
    QCOMPARE(s.dialogs->questions.size(), 2);
    QCOMPARE(app.model().Regions[0].HasData, False);
    QCOMPARE(app.model().Regions[0].HasBackground, False);
    QCOMPARE(app.specForm().windowTitle(), QString("Region 1"));
    QCOMPARE(CountPixels(Shown(app.specForm().canvas()), qRgb(0, 0, 255)), 0);
    QVERIFY(s.dialogs->messages.isEmpty());
}

// A mouse move over the plot writes where the mouse is, in binding energy and counts.
void TstSpecMenu::readoutFollowsTheMouse() {
    ScriptedApp s = StartScripted();
    App& app = *s.app;
    PutRegion(app.model(), 0);
    RedrawRegion(app.model());
    PlotCanvas& canvas = app.specForm().canvas();
    QVERIFY(QTest::qWaitForWindowExposed(&app.specForm()));
    const QImage plot = Shown(canvas).copy();

    const QPoint at(canvas.width() / 2, canvas.height() / 2);
    QTest::mouseMove(&canvas, at);
    const std::string& readout = app.model().Run.ReadoutText;
    QVERIFY2(readout.rfind("X: ", 0) == 0, readout.c_str());
    // the middle of the window: about half way down the energies, counts inside the range
    const QPointF user = canvas.surface().toUser(at);
    const std::string expected = "X:" + numtext::BlankText(static_cast<float>(user.x())) +
                                 " / Y:" + numtext::BlankText(static_cast<float>(user.y())) + " ";
    QCOMPARE(readout, expected);
    QVERIFY(user.x() > 280 && user.x() < 295);
    QVERIFY(Shown(canvas) != plot);

    QTest::mouseMove(&canvas, at + QPoint(37, 11));
    QVERIFY(app.model().Run.ReadoutText != expected);
}

// The readout after two moves looks as after the second alone: the first, longer one leaves
// no trace beside it.
void TstSpecMenu::readoutWipesALongerOneWhole() {
    ScriptedApp s = StartScripted();
    App& app = *s.app;
    PutRegion(app.model(), 0);
    RedrawRegion(app.model());
    PlotCanvas& canvas = app.specForm().canvas();
    const QPoint at(canvas.width() / 3, canvas.height() / 2);
    QTest::mouseMove(&canvas, at);
    const QImage once = Shown(canvas).copy();

    RedrawRegion(app.model());
    SpecFormMouseMove(app.model(), canvas.surface(), -1.2345678e-20, -1.2345678e30);
    QVERIFY(Shown(canvas) != once);
    // the toolkit passes on no move to where the mouse already is: it comes back from aside
    QTest::mouseMove(&canvas, at + QPoint(0, 1));
    QTest::mouseMove(&canvas, at);
    QVERIFY(Shown(canvas) == once);
}

// A mouse move that waits among the pending events: the Shirley slope search, which locks
// nothing, writes it at its first yield; a fit, which locks the spectrum window, lets it pass.
void TstSpecMenu::readoutInsideTheYieldsOfWorkThatLeavesTheWindowEnabled() {
    ScriptedApp s = StartScripted();
    App& app = *s.app;
    // counts rising towards high binding energy: a pure Shirley background lies above them
    PutSpectrum(app.model(), 0, 61, 295, 0.25, [](double x) {
        return 1000 + 40 * (x - 280) + 3000 * std::exp(-std::pow((x - 285) / 0.8, 2)) + (x > 285 ? 500 : 0);
    });
    Menu(app, "Background");
    BGForm& bg = app.bgForm();
    bg.findChild<QLineEdit*>("LBE")->setText("281");
    bg.findChild<QLineEdit*>("HBE")->setText("294");
    QTest::mouseClick(bg.acceptButton(), Qt::LeftButton);
    QVERIFY(app.model().Regions[0].HasBackground);
    PlotCanvas& canvas = app.specForm().canvas();
    const auto postMove = [&canvas] {
        const QPointF at(canvas.width() / 2.0, canvas.height() / 2.0);
        QCoreApplication::postEvent(&canvas, new QMouseEvent(QEvent::MouseMove, at, canvas.mapToGlobal(at),
                                                             Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    };

    postMove();
    {
        FittingScope fitting(app.model());  // locks, then yields once
    }
    QVERIFY(app.model().Run.ReadoutText.empty());

    postMove();
    QTest::mouseClick(bg.shirleyButton(), Qt::LeftButton);
    QVERIFY(app.model().Run.ReadoutText.rfind("X: ", 0) == 0);
}

QTEST_MAIN(TstSpecMenu)
#include "tst_specmenu.moc"
