// The background dialog as the user sees it, offscreen.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "scripted_dialogs.h"
#include "synthetic_region.h"
#include "shell/app.h"
#include "shell/bgform.h"
#include "shell/specform.h"
#include "shell/xpsform.h"

using namespace corvane;

namespace {

// Region 1: 61 points from 295 eV to 280 eV, a peak at 285 eV on a step.
void PutRegion(Model& model) {
    // The 61 points at steps of 0.25 end at 295 - 60 * 0.25 = 280. The step counts only above 285
    // eV, so the peak point itself is 1000 + 3000 = 4000, without the extra 500.
    PutSpectrum(model, 0, 61, 295, 0.25,
                [](double x) { return 1000 + 3000 * std::exp(-std::pow((x - 285) / 0.8, 2)) + (x > 285 ? 500 : 0); });
}

// findChild gives null when no child has this object name and type, so renaming a box in the
// dialog crashes the test that uses it.
QLineEdit* Box(BGForm& form, const char* name) { return form.findChild<QLineEdit*>(name); }
QComboBox* Combo(BGForm& form, const char* name) { return form.findChild<QComboBox*>(name); }

}  // namespace

// The slots share nothing: each builds an App of its own and works the dialog through its widgets,
// then checks the model behind it.
class TstBackground : public QObject {
    Q_OBJECT
private slots:
    void designDefaultsAndLists();
    void backgroundCommandFillsTheDialog();
    void refusedEntryBeeps();
    void tougaardSearchLocksTheWindows();
};

void TstBackground::designDefaultsAndLists() {
    App app;
    app.start();
    BGForm& form = app.bgForm();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.windowTitle(), QString("Region"));
    QCOMPARE(Combo(form, "BG")->currentText(), QString("Shirley"));
    QCOMPARE(Combo(form, "AverPt")->currentText(), QString("None"));
    QCOMPARE(Box(form, "ShirleySlope")->text(), QString("0"));
    QCOMPARE(Box(form, "TouB1")->text(), QString("3000"));
    QCOMPARE(Box(form, "Area")->text(), QString("-----"));
    QCOMPARE(Combo(form, "BG")->count(), 3);
    QCOMPARE(Combo(form, "AverPt")->itemText(4), QString("9"));
    // closed by the user, it comes back with its design contents and empty lists
    form.close();
    // No event loop runs in the test, so a pending deletion has to be delivered by hand. After
    // this the reference form must not be used, which is why the next line asks the App again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(Combo(app.bgForm(), "BG")->count(), 0);
}

void TstBackground::backgroundCommandFillsTheDialog() {
    App app;
    app.start();
    PutRegion(app.model());
    // A signal is a public function in Qt, so the test can send the menu's command itself. The
    // slots run before the call returns, and the dialog can be read at once.
    emit app.specForm().command("Background");
    BGForm& form = app.bgForm();
    QVERIFY(form.isVisible());
    QCOMPARE(form.windowTitle(), QString("Region 1"));
    QCOMPARE(Box(form, "LBE")->text(), QString("280"));
    QCOMPARE(Box(form, "HBE")->text(), QString("295"));
    Box(form, "LBE")->setText("281");
    Box(form, "HBE")->setText("294");
    QTest::mouseClick(form.acceptButton(), Qt::LeftButton);
    QCOMPARE(app.model().Regions[0].HasBackground, True);
    // "-----" is the design text of the box, so anything else shows that accepting wrote an area.
    QVERIFY(Box(form, "Area")->text() != "-----");
    QCOMPARE(app.specForm().windowTitle(), QString("Region 1"));
}

void TstBackground::refusedEntryBeeps() {
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The plain pointer is taken before the move hands ownership to the App. It may be used only
    // while the App lives.
    ScriptedDialogs* d = dialogs.get();
    App app(std::move(dialogs));
    app.start();
    PutRegion(app.model());
    emit app.specForm().command("Background");
    BGForm& form = app.bgForm();
    // 100 eV lies outside the data, which runs from 280 to 295. The refusal beeps once, puts the
    // old limit back, shows no message and stores no background.
    Box(form, "LBE")->setText("100");
    QTest::mouseClick(form.acceptButton(), Qt::LeftButton);
    QCOMPARE(d->beeps, 1);
    QCOMPARE(Box(form, "LBE")->text(), QString("280"));
    QVERIFY(d->messages.isEmpty());
    QCOMPARE(app.model().Regions[0].HasBackground, False);
}

void TstBackground::tougaardSearchLocksTheWindows() {
    App app;
    app.start();
    PutRegion(app.model());
    emit app.specForm().command("Background");
    BGForm& form = app.bgForm();
    Combo(form, "BG")->setEditText("Tougaard");
    bool locked = false, cursor = false;
    // The timer can fire only when the search lets events through, so the lambda sees the windows
    // in mid-search. If it never fired, both flags would stay false and fail the checks after the
    // click.
    QTimer::singleShot(0, &form, [&] {
        locked = !form.isEnabled() && !app.specForm().isEnabled() && !app.xpsForm().isEnabled();
        cursor = QGuiApplication::overrideCursor() != nullptr;
        QVERIFY(!form.close());  // a locked dialog refuses its close
    });
    QTest::mouseClick(form.tougaardButton(), Qt::LeftButton);
    QVERIFY(locked);
    QVERIFY(cursor);
    QVERIFY(form.isEnabled() && app.specForm().isEnabled() && app.xpsForm().isEnabled());
    // Override cursors are stacked, so null here means that each one set during the search was
    // taken off again.
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(app.model().Regions[0].BGType, std::int16_t(2));
    QCOMPARE(app.model().Regions[0].HasBackground, True);
}

QTEST_MAIN(TstBackground)
#include "tst_background.moc"
