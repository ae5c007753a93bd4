// The constraint dialog as the user sees it, offscreen, with the message boxes answered by the
// test.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "scripted_dialogs.h"
#include "shell/app.h"
#include "shell/cntform.h"
#include "shell/peakform.h"
#include "shell/specform.h"
#include "shell/xpsform.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

// Region 1 with a background from 281 to 294 eV and peaks in slots 0 and 1; slot 1 is open in
// the peak dialog.
void PutTwoPeaks(App& app) {
    Model& model = app.model();
    // A straight line, 3050 at 295 eV falling to 2900 at 280.
    PutSpectrum(model, 0, 61, 295, 0.25, [](double x) { return 100 + 10 * x; });
    // A failed QVERIFY returns from this helper only, and the calling test runs on.
    QVERIFY(PutLinearBackground(model, 0, 281, 294));
    for (int p : {0, 1}) PutPeak(model, 0, p, 285, 100, 1);
    emit app.xpsForm().peakClicked(1);
    QVERIFY(app.peakForm().isVisible());
}

QLineEdit* Box(CntForm& form, const char* name) { return form.findChild<QLineEdit*>(name); }

}  // namespace

// The way in is the same for both tests with peaks: a constraints button of the peak dialog opens
// this one for a single parameter of slot 1, and OK stores the entries in Constraints[1] or
// refuses them with a message.
class TstCntForm : public QObject {
    Q_OBJECT
private slots:
    void designDefaultsAndLists();
    void refusalsKeepTheDialogShown();
    void okAcceptsTheParameterShown();
};

void TstCntForm::designDefaultsAndLists() {
    App app;
    app.start();
    CntForm& form = app.cntForm();
    QVERIFY(!form.isVisible());
    // The title ends after the colon and blank because no parameter has been chosen yet.
    QCOMPARE(form.windowTitle(), QString("Constraint: "));
    QCOMPARE(form.findChild<QLabel*>("PrPeak")->text(), QString("0"));
    QCOMPARE(Box(form, "RefPeak")->text(), QString("0"));
    QCOMPARE(Box(form, "Arg")->text(), QString("0"));
    QCOMPARE(Box(form, "Low")->text(), QString());
    auto* op = form.findChild<QComboBox*>("ArgType");
    QCOMPARE(op->currentText(), QString("+"));
    QCOMPARE(op->count(), 4);
    QCOMPARE(op->itemText(3), QString("/"));
    QCOMPARE(op->font().pointSize(), 11);
    QVERIFY(!form.findChild<QCheckBox*>("Use")->isChecked());
    QCOMPARE(form.okButton()->text(), QString("OK"));
    form.close();
    // Delivers the deletion that closing left pending. The dialog then has to be fetched from the
    // App again, and its operator list is empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(app.cntForm().findChild<QComboBox*>("ArgType")->count(), 0);
}

void TstCntForm::refusalsKeepTheDialogShown() {
    auto dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs* d = dialogs.get();
    App app(std::move(dialogs));
    app.start();
    PutTwoPeaks(app);
    // The button decides which tie is edited, here GL, so the checks below read Constraints[1].GL.
    QTest::mouseClick(app.peakForm().constraintsButton(TieParam::GL), Qt::LeftButton);
    CntForm& form = app.cntForm();
    QVERIFY(form.isVisible());
    QCOMPARE(form.windowTitle(), QString("Constraint for Peak %GL"));
    QCOMPARE(form.findChild<QLabel*>("PrPeak")->text(), QString("1"));
    // The number comes with a leading blank, unlike the "0" of the design text, and the comparison
    // is exact.
    QCOMPARE(Box(form, "High")->text(), QString(" 0"));
    form.findChild<QCheckBox*>("Use")->setChecked(true);
    // 65539 is 65536 + 3, so a number cut to 16 bits would pass as slot 3. Slot 7 is free because
    // PutTwoPeaks fills 0 and 1 only. The last row names a valid peak, so that the check of the
    // argument is what refuses it.
    const struct {
        const char *ref, *op, *arg, *message;
    } cases[] = {
        {"65539", "+", "0", "Wrong Reference Peak"},  // not slot 3
        {"7", "+", "0", "Wrong Reference Peak"},      // a free slot
        {"0", "*", "0", "*0 or /0 not allowed"},
    };
    for (const auto& c : cases) {
        // Emptied in each round, so that the comparison sees the message of this click alone.
        d->messages.clear();
        Box(form, "RefPeak")->setText(c.ref);
        form.findChild<QComboBox*>("ArgType")->setEditText(c.op);
        Box(form, "Arg")->setText(c.arg);
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QCOMPARE(d->messages, QStringList{c.message});
        QVERIFY(form.isVisible());
        // A refusal must leave the model as it was, even though "Use" is ticked.
        QCOMPARE(app.model().Constraints[1].GL.Linked, False);
    }
    // a range the wrong way round: the tie is stored, the range not
    form.findChild<QComboBox*>("ArgType")->setEditText("+");
    // The reference box still holds "0" from the last case, a valid peak, so only the range can be
    // refused now.
    Box(form, "Arg")->setText("5");
    form.findChild<QCheckBox*>("Range")->setChecked(true);
    Box(form, "Low")->setText("60");
    Box(form, "High")->setText("40");
    d->messages.clear();
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QCOMPARE(d->messages, QStringList{"Range Invalid"});
    QCOMPARE(app.model().Constraints[1].GL.Linked, True);
    QCOMPARE(app.model().Constraints[1].GL.RangeOn, False);
    // With 60 to 90 the range is in order. The other entries are still in the open dialog, and the
    // second OK stores the range and hides the dialog.
    Box(form, "High")->setText("90");
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(app.model().Constraints[1].GL.RangeOn, True);
    QCOMPARE(app.model().Constraints[1].GL.High, 90.0f);
}

void TstCntForm::okAcceptsTheParameterShown() {
    App app;
    app.start();
    PutTwoPeaks(app);
    QTest::mouseClick(app.peakForm().constraintsButton(TieParam::Area), Qt::LeftButton);
    CntForm& form = app.cntForm();
    // This title reads "Constraints for", where the one for GL reads "Constraint for". Both are
    // compared to the letter.
    QCOMPARE(form.windowTitle(), QString("Constraints for Peak Area"));
    form.findChild<QCheckBox*>("Use")->setChecked(true);
    form.findChild<QComboBox*>("ArgType")->setEditText("*");
    Box(form, "Arg")->setText("0.5");
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    const PeakConstraint& c = app.model().Constraints[1];
    QCOMPARE(c.Area.Linked, True);
    // The operator is stored as a number, 2 for "*". The factor 0.5 is exact in binary, so it can
    // be compared without a tolerance.
    QCOMPARE(c.Area.ArgType, std::int16_t(2));
    QCOMPARE(c.Area.Arg, 0.5f);
    // Only the parameter shown is taken over; the ties of the same peak's position and width stay
    // off.
    QCOMPARE(c.Position.Linked, False);
    QCOMPARE(c.FWHM.Linked, False);
    // The reference box was left alone and names slot 0, so that peak is marked as having another
    // one depend on it.
    QCOMPARE(app.model().Constraints[0].Area.HasDependants, True);
    // shown again: the stored tie
    QTest::mouseClick(app.peakForm().constraintsButton(TieParam::Area), Qt::LeftButton);
    // OK only hid the dialog, so the same reference serves for the second showing.
    QVERIFY(form.findChild<QCheckBox*>("Use")->isChecked());
    QCOMPARE(form.findChild<QComboBox*>("ArgType")->currentText(), QString("*"));
    QCOMPARE(Box(form, "Arg")->text(), QString("0.5"));
}

QTEST_MAIN(TstCntForm)
#include "tst_cntform.moc"
