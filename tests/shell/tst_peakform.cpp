// The peak dialog as the user sees it, offscreen: Add Peak, the peak buttons, typing, the scroll
// bars, Accept, ReDraw, Cancel, the title-bar close, the "Fix" boxes and the optimise buttons.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "model/numtext.h"
#include "scripted_dialogs.h"
#include "shell/app.h"
#include "shell/bgform.h"
#include "shell/cntform.h"
#include "shell/fittingform.h"
#include "shell/peakform.h"
#include "shell/specform.h"
#include "shell/xpsform.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

// Region 1: a Gaussian of FWHM 1.2 eV at 285 eV on a flat 100, 295 to 280 eV, with a linear
// background from 281 to 294 eV set in the background dialog.
void PutBackgroundRegion(App& app) {
    PutSpectrum(app.model(), 0, 61, 295, 0.25,
                [](double x) { return 100 + 1000 * std::exp(-std::log(2.0) * std::pow(2 * (x - 285) / 1.2, 2)); });
    emit app.specForm().command("Background");
    BGForm& bg = app.bgForm();
    bg.findChild<QLineEdit*>("LBE")->setText("281");
    bg.findChild<QLineEdit*>("HBE")->setText("294");
    bg.findChild<QComboBox*>("BG")->setEditText("Linear");
    QTest::mouseClick(bg.acceptButton(), Qt::LeftButton);
    QVERIFY(app.model().Regions[0].HasBackground);
}

void AddPeak(App& app) { app.specForm().findChild<QAction*>("AddPeak")->trigger(); }

// The program started on region 1 with its background and `peaks` peaks added, the last one
// open in the dialog; the message boxes answered by the test.
struct Program {
    explicit Program(int peaks) : dialogs(new ScriptedDialogs), app(std::unique_ptr<Dialogs>(dialogs)) {
        app.start();
        PutBackgroundRegion(app);
        for (int i = 0; i < peaks; ++i) AddPeak(app);
    }
    ScriptedDialogs* dialogs;  // the program's own
    App app;
};

void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

void Type(QLineEdit* box, const QString& text) { box->setText(text); }

}  // namespace

class TstPeakForm : public QObject {
    Q_OBJECT
private slots:
    void designDefaultsAndLists();
    void addPeakOpensTheDialogOnANewPeak();
    void addPeakBeepsOnAFullRegion();
    void typedValuesReachThePeakOnAccept();
    void scrollBarsRewriteTheirBoxes();
    void cancelAndCloseRestoreTheOpeningState();
    void fixBoxesTakeEffectAtOnce();
    void aTieMadeInTheDialogFollowsItsReference();
    void optimiseButtonsLockTheWindows();
    void optimiseStartsFromTheTypedValue();
    void aPeakThatIsGoneOnlyHidesTheDialog();
};

void TstPeakForm::designDefaultsAndLists() {
    App app;
    app.start();
    PeakForm& form = app.peakForm();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.valueBox(TieParam::Position)->text(), QString("0"));
    QCOMPARE(form.valueBox(TieParam::FWHM)->text(), QString("1"));
    QCOMPARE(form.valueBox(TieParam::Area)->text(), QString("100"));
    QCOMPARE(form.valueBox(TieParam::GL)->text(), QString("80"));
    QVERIFY(form.fixBox(TieParam::GL)->isChecked());
    QVERIFY(!form.fixBox(TieParam::Position)->isChecked());
    QCOMPARE(form.findChild<QLabel*>("ActFWHM")->text(), QString("---"));
    auto* type = form.findChild<QComboBox*>("PeakType");
    QCOMPARE(type->currentText(), QString("s"));
    QCOMPARE(type->count(), 4);
    QCOMPARE(form.scrollBar(TieParam::Position)->pageStep(), 20);
    QCOMPARE(form.scrollBar(TieParam::GL)->pageStep(), 5);
    for (const char* name : {"OptPos", "FWHMCnt", "ChkArea", "ScGL", "TLVal", "AsyFrame", "Optpeak", "DeletePeak"}) {
        QVERIFY2(form.findChild<QWidget*>(name), name);
    }
    // closed by the user, it comes back with its design contents and an empty list
    form.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(app.peakForm().findChild<QComboBox*>("PeakType")->count(), 0);
}

void TstPeakForm::addPeakOpensTheDialogOnANewPeak() {
    Program program(1);
    App& app = program.app;
    PeakForm& form = app.peakForm();
    QVERIFY(form.isVisible());
    QCOMPARE(form.windowTitle(), QString("Peak 0"));
    QCOMPARE(form.valueBox(TieParam::Position)->text(), QString(" 287.5"));
    QCOMPARE(form.scrollBar(TieParam::Position)->maximum(), 1300);
    QCOMPARE(form.scrollBar(TieParam::Position)->value(), 650);
    QVERIFY(form.findChild<QLabel*>("ActFWHM")->text().endsWith("eV   "));
    QPushButton* button = app.xpsForm().peakButton(0);
    QCOMPARE(button->text(), QString("0"));
    QVERIFY(button->isEnabled());
    const Model& model = app.model();
    QCOMPARE(model.Regions[0].NPeaks, std::int16_t(1));
    QVERIFY(model.Regions[0].Chi2 > 0);
    QCOMPARE(app.xpsForm().sumBox()->text(), QString::fromStdString(numtext::BlankText(model.SumChi2)));
    // a second peak: the next slot, its own button
    AddPeak(app);
    QCOMPARE(form.windowTitle(), QString("Peak 1"));
    QCOMPARE(app.xpsForm().peakButton(1)->text(), QString("1"));
    // the first button opens the first peak again
    Click(button);
    QCOMPARE(form.windowTitle(), QString("Peak 0"));
    QCOMPARE(app.model().CurPeak, std::int16_t(0));
}

void TstPeakForm::addPeakBeepsOnAFullRegion() {
    Program program(0);
    App& app = program.app;
    ScriptedDialogs* d = program.dialogs;
    for (int i = 0; i < MaxPeaksPerRegion; ++i) AddPeak(app);
    QCOMPARE(d->beeps, 0);
    AddPeak(app);
    QCOMPARE(d->beeps, 1);
    QCOMPARE(app.model().Regions[0].NPeaks, std::int16_t(10));
    QCOMPARE(app.model().Peaks[10].InUse, False);
    // more than ten, as a file can bring: a beep, no eleventh button written
    app.model().Regions[0].NPeaks = 12;
    AddPeak(app);
    QCOMPARE(d->beeps, 2);
    QCOMPARE(app.model().Peaks[10].InUse, False);
}

void TstPeakForm::typedValuesReachThePeakOnAccept() {
    Program program(1);
    App& app = program.app;
    PeakForm& form = app.peakForm();
    const Peak& peak = app.model().Peaks[0];
    Type(form.valueBox(TieParam::Position), "285.25");
    Type(form.valueBox(TieParam::FWHM), "0");   // no width: the stored one stays
    Type(form.valueBox(TieParam::GL), "130");   // beyond 100: 100
    form.findChild<QLineEdit*>("TSVal")->setText("1.7");
    form.findChild<QLineEdit*>("TLVal")->setText("0");
    form.findChild<QComboBox*>("PeakType")->setEditText("p");
    Click(form.acceptButton());
    QVERIFY(!form.isVisible());
    QCOMPARE(peak.Position, 285.25f);
    QCOMPARE(peak.FWHM, 1.0f);
    QCOMPARE(peak.GL, std::int16_t(100));
    QCOMPARE(peak.TS, 1.0f);
    QCOMPARE(peak.TL, 0.01f);
    QCOMPARE(peak.PeakType, std::int16_t(2));
    QCOMPARE(form.valueBox(TieParam::FWHM)->text(), QString(" 1"));
    QCOMPARE(form.valueBox(TieParam::GL)->text(), QString(" 100"));
    QCOMPARE(form.findChild<QLineEdit*>("TLVal")->text(), QString(" 0.01"));
    QCOMPARE(app.specForm().windowTitle(), QString("Region 1"));
}

void TstPeakForm::scrollBarsRewriteTheirBoxes() {
    Program program(1);
    App& app = program.app;
    PeakForm& form = app.peakForm();
    form.scrollBar(TieParam::Position)->setValue(700);
    QCOMPARE(form.valueBox(TieParam::Position)->text(), QString(" 288"));
    form.scrollBar(TieParam::FWHM)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(form.valueBox(TieParam::FWHM)->text(), QString(" 1.5"));
    form.scrollBar(TieParam::GL)->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(form.valueBox(TieParam::GL)->text(), QString(" 79"));
    // the peak changes only on Accept
    QCOMPARE(app.model().Peaks[0].Position, 287.5f);
    Click(form.acceptButton());
    QCOMPARE(app.model().Peaks[0].Position, 288.0f);
    QCOMPARE(app.model().Peaks[0].FWHM, 1.5f);
    QCOMPARE(app.model().Peaks[0].GL, std::int16_t(79));
}

void TstPeakForm::cancelAndCloseRestoreTheOpeningState() {
    Program program(1);
    App& app = program.app;
    Model& model = app.model();
    const Peak opened = model.Peaks[0];
    PeakForm& form = app.peakForm();
    Type(form.valueBox(TieParam::Area), "5000");
    Click(form.fixBox(TieParam::Position));
    Click(form.redrawButton());
    QVERIFY(form.isVisible());
    QCOMPARE(model.Peaks[0].Area, 5000.0f);
    Click(form.cancelButton());
    QVERIFY(!form.isVisible());
    QCOMPARE(model.Peaks[0].Area, opened.Area);
    QCOMPARE(model.Peaks[0].PositionFixed, std::int16_t(0));
    QCOMPARE(app.xpsForm().sumBox()->text(), QString::fromStdString(numtext::BlankText(model.SumChi2)));

    // the title-bar close: restored, the total left as it stands, the window discarded
    Click(app.xpsForm().peakButton(0));
    Type(app.peakForm().valueBox(TieParam::Area), "5000");
    Click(app.peakForm().redrawButton());
    const QString total = app.xpsForm().sumBox()->text();
    QVERIFY(app.peakForm().close());
    QCOMPARE(model.Peaks[0].Area, opened.Area);
    QCOMPARE(app.xpsForm().sumBox()->text(), total);
    QCOMPARE(app.xpsForm().chiBox(0)->text(), QString::fromStdString(numtext::PlainText(model.Regions[0].Chi2)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(app.peakForm().windowTitle(), QString("Peak "));  // a new window, from its design
}

void TstPeakForm::fixBoxesTakeEffectAtOnce() {
    Program program(1);
    App& app = program.app;
    PeakForm& form = app.peakForm();
    const Peak& peak = app.model().Peaks[0];
    Click(form.fixBox(TieParam::Area));
    QCOMPARE(peak.AreaFixed, std::int16_t(1));
    Click(form.fixBox(TieParam::GL));
    QCOMPARE(peak.GLFixed, std::int16_t(0));
    Click(form.fixBox(TieParam::Area));
    QCOMPARE(peak.AreaFixed, std::int16_t(0));
}

void TstPeakForm::aTieMadeInTheDialogFollowsItsReference() {
    Program program(2);
    App& app = program.app;
    ScriptedDialogs* d = program.dialogs;
    PeakForm& form = app.peakForm();
    Click(form.constraintsButton(TieParam::Position));
    CntForm& cnt = app.cntForm();
    QVERIFY(cnt.isVisible());
    QCOMPARE(cnt.windowTitle(), QString("Constraints for Peak Position"));
    QCOMPARE(cnt.findChild<QLabel*>("PrPeak")->text(), QString("1"));
    cnt.findChild<QCheckBox*>("Use")->setChecked(true);
    cnt.findChild<QLineEdit*>("RefPeak")->setText("1");  // itself
    Click(cnt.okButton());
    QCOMPARE(d->messages, QStringList{"Wrong Reference Peak"});
    QVERIFY(cnt.isVisible());
    cnt.findChild<QLineEdit*>("RefPeak")->setText("0");
    cnt.findChild<QComboBox*>("ArgType")->setEditText("-");
    cnt.findChild<QLineEdit*>("Arg")->setText("1.5");
    Click(cnt.okButton());
    QVERIFY(!cnt.isVisible());
    Click(form.acceptButton());
    Model& model = app.model();
    QCOMPARE(model.Peaks[1].Position, 286.0f);

    // the reference moved in its own dialog: the tied peak follows on Accept
    Click(app.xpsForm().peakButton(0));
    Type(app.peakForm().valueBox(TieParam::Position), "285");
    Click(app.peakForm().acceptButton());
    QCOMPARE(model.Peaks[1].Position, 283.5f);

    // the constraint dialog of another peak is hidden when the dialog moves on
    Click(app.xpsForm().peakButton(0));
    Click(app.peakForm().constraintsButton(TieParam::Area));
    QVERIFY(cnt.isVisible());
    Click(app.xpsForm().peakButton(1));
    QVERIFY(!cnt.isVisible());
}

void TstPeakForm::optimiseButtonsLockTheWindows() {
    Program program(1);
    App& app = program.app;
    Model& model = app.model();
    const Peak before = model.Peaks[0];
    PeakForm& form = app.peakForm();
    // every option zero: each button runs, locks and unlocks, and no trial changes the peak
    for (QPushButton* button : {form.optimiseButton(TieParam::Position), form.optimiseButton(TieParam::Area),
                                form.optimiseButton(TieParam::FWHM), form.optimisePeakButton()}) {
        bool locked = false;
        QTimer::singleShot(0, &form, [&] {
            locked = !form.isEnabled() && !app.cntForm().isEnabled() && !app.xpsForm().isEnabled() &&
                     app.fittingForm().isVisible();
            QVERIFY(!form.close());  // a locked dialog refuses its close
        });
        Click(button);
        QVERIFY2(locked, qPrintable(button->objectName()));
        QVERIFY(form.isEnabled() && app.cntForm().isEnabled() && app.specForm().isEnabled());
        QVERIFY(!app.fittingForm().isVisible());
    }
    QVERIFY(form.isVisible());
    QCOMPARE(model.Peaks[0].Position, before.Position);
    QCOMPARE(model.Peaks[0].Area, before.Area);
    QCOMPARE(model.Peaks[0].FWHM, before.FWHM);
}

void TstPeakForm::optimiseStartsFromTheTypedValue() {
    Program program(1);
    App& app = program.app;
    Model& model = app.model();
    model.Options.PosSearch[0] = {True, 0.5f, 0.1f};
    PeakForm& form = app.peakForm();
    Type(form.valueBox(TieParam::FWHM), "1.2");
    Type(form.valueBox(TieParam::Area), "1277");
    Type(form.valueBox(TieParam::GL), "0");
    Type(form.valueBox(TieParam::Position), "285");
    Click(form.redrawButton());
    // a worse position typed: every trial around it is worse than the fit redrawn, but better
    // than the typed one
    Type(form.valueBox(TieParam::Position), "285.6");
    Click(form.optimiseButton(TieParam::Position));
    QVERIFY(std::fabs(model.Peaks[0].Position - 285.1) < 0.01);
    QCOMPARE(form.valueBox(TieParam::Position)->text(), QString::fromStdString(numtext::BlankText(model.Peaks[0].Position)));
    // the score shown is the score of the peak as it stands
    const float shown = model.Regions[0].Chi2;
    Click(form.redrawButton());
    QVERIFY(std::fabs(model.Regions[0].Chi2 - shown) <= 1e-5f * shown);
}

// A peak deleted, or replaced by a file, while its dialog stood open: the buttons only hide it.
void TstPeakForm::aPeakThatIsGoneOnlyHidesTheDialog() {
    Program program(1);
    App& app = program.app;
    PeakForm& form = app.peakForm();
    Click(form.constraintsButton(TieParam::FWHM));
    Model& model = app.model();
    model.Peaks[0].InUse = False;
    Type(form.valueBox(TieParam::Area), "777");
    Click(form.acceptButton());
    QVERIFY(!form.isVisible());
    QVERIFY(model.Peaks[0].Area != 777.0f);
    // its constraint dialog stores no tie in the freed slot
    CntForm& cnt = app.cntForm();
    cnt.findChild<QCheckBox*>("Use")->setChecked(true);
    Click(cnt.okButton());
    QVERIFY(!cnt.isVisible());
    QCOMPARE(model.Constraints[0].FWHM.Linked, False);
}

QTEST_MAIN(TstPeakForm)
#include "tst_peakform.moc"
