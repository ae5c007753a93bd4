// The options dialog as the user sees it, offscreen: its controls, "Options", "OK", the option
// buttons, "Load Parameters" and "Save Parameters" through the shared file dialog.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "files/optionsfile.h"
#include "forms/busy.h"
#include "scripted_app.h"
#include "shell/optform.h"
#include "shell/specform.h"
#include "shell/xpsform.h"

using namespace corvane;

namespace {

// Looks a button up by object name, not caption. qFatal aborts the run on an unknown name, so
// callers can click the result without a null check.
QPushButton* MainButton(App& app, const char* name) {
    QPushButton* button = app.xpsForm().findChild<QPushButton*>(name);
    if (!button) qFatal("no button %s", name);
    return button;
}

// findChildren searches the whole widget tree, so captions inside nested frames are found too.
// Duplicates stay in the list, because the design test counts how often a caption occurs.
QStringList Texts(const QWidget& window) {
    QStringList out;
    for (const QLabel* l : window.findChildren<QLabel*>()) out << l->text();
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>()) out << b->text();
    for (const QGroupBox* g : window.findChildren<QGroupBox*>()) out << g->title();
    return out;
}

// A set that differs from an all-zero one, so a test can tell whether it was shown, stored or read
// back. Array indexes start at 0 and captions at 1: AreaSearch[1] is level 2, left unused but with
// values, and FWHMNewton[3] is level 4.
FitOptions SomeOptions() {
    FitOptions o;
    o.UseNewtonMethod = 0;
    o.SearchTrials = 120;
    o.NewtonTrials = 30;
    o.Tolerance = 1e-6f;
    o.PosSearch[0] = {True, 0.5f, 0.1f};
    o.AreaSearch[1] = {False, 4, 1};
    o.FWHMNewton[3] = {True, 0.002f};
    o.UseGLSum = True;
    return o;
}

}  // namespace

// Each test builds its own App, so no options, window contents or dialog answers carry over from
// one test to the next.
class TstOptions : public QObject {
    Q_OBJECT
private slots:
    void everyControlWithItsDesignContents();
    void optionsShowsOkAppliesAndARefusalKeepsTheWindow();
    void theOptionButtonsActAtOnce();
    void neverLockedByAFit();
    void loadAndSaveThroughTheSharedDialog();
    void closedByTheUserItComesBackFilled();
};

void TstOptions::everyControlWithItsDesignContents() {
    App app;
    app.start();
    OptForm& form = app.optForm();
    QVERIFY(!form.isVisible());  // start-up hides it
    QCOMPARE(form.windowTitle(), QString("Option"));
    const QStringList texts = Texts(form);
    for (const char* caption : {"GL Sum", "GL Product", "Tolerance", "%", "Parameters for Search Method",
                                "Parameters for Newton's Method", "Use   Range   Step", "Use  Delta", "Level 1",
                                "Level 4", "Position", "Area", "FWHM", "Load Parameters", "Save Parameters", "OK"}) {
        // contains() and count() compare whole strings, so a caption's inner spaces matter, and
        // "Use   Range   Step" does not add to the count of "Use" below.
        QVERIFY2(texts.contains(caption), caption);
    }
    QCOMPARE(texts.count("Use"), 2);
    QCOMPARE(texts.count("No. of trials"), 2);
    QCOMPARE(texts.count(QString::fromUtf8("\u00b1")), 12);  // the search levels' check boxes
    // Three quantities, four levels and two methods: 3 * 4 * 2 = 24.
    QCOMPARE(form.findChildren<QCheckBox*>().size(), 24);
    // The 3 are the tolerance and the two trial counts. Each of the 4 levels adds 9 boxes: range
    // and step for three quantities (6) and a Newton delta for each (3), 39 in all.
    QCOMPARE(form.findChildren<QLineEdit*>().size(), 3 + 4 * 9);
    QCOMPARE(form.box(OptField::TolVal)->text(), QString("0.0001"));
    QCOMPARE(form.box(OptField::FWHMStep, 3)->objectName(), QString("FWHMStep(3)"));
    QVERIFY(form.button(OptField::GLSum)->isChecked());
    for (OptField b : {OptField::GLProduct, OptField::UseSearch, OptField::UseNewton}) QVERIFY(!form.button(b)->isChecked());
    for (const QCheckBox* c : form.findChildren<QCheckBox*>()) QVERIFY(!c->isChecked());
    // the two "Use" buttons lie in frames of their own: the window system does not pair them
    form.button(OptField::UseSearch)->setChecked(true);
    form.button(OptField::UseNewton)->setChecked(true);
    QVERIFY(form.button(OptField::UseSearch)->isChecked());
}

void TstOptions::optionsShowsOkAppliesAndARefusalKeepsTheWindow() {
    ScriptedApp s = StartScripted();
    App& app = *s.app;
    // Set before the button is clicked, because showing the window fills it from the model.
    app.model().Options = SomeOptions();
    QTest::mouseClick(MainButton(app, "Command1"), Qt::LeftButton);
    OptForm& form = app.optForm();
    QVERIFY(form.isVisible());
    QCOMPARE(form.box(OptField::SearchTrial)->text(), QString("120"));
    // The box holds a percentage: the stored 1e-6 times 100 is 0.0001.
    QCOMPARE(form.box(OptField::TolVal)->text(), QString("0.0001"));
    QVERIFY(form.button(OptField::UseSearch)->isChecked());
    QVERIFY(!form.button(OptField::UseNewton)->isChecked());
    QVERIFY(form.button(OptField::PosSearchCheck, 0)->isChecked());
    QCOMPARE(form.box(OptField::AreaRange, 1)->text(), QString("4"));  // an unused level shows its values
    QCOMPARE(form.box(OptField::FWHMDelta, 3)->text(), QString("0.002"));

    // Expected to be stored as 2, which both cutting off the fraction and rounding a half to even
    // would give, so this value does not tell the two apart.
    form.box(OptField::NewtonTrial)->setText("2.5");
    form.box(OptField::AreaRange, 2)->setText("");
    QTest::mouseClick(form.button(OptField::AreaSearchCheck, 2), Qt::LeftButton);  // used, with an empty range
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    // An empty range fails the ">0" check just as a zero would. The message counts levels from 1,
    // so index 2 is reported as level 3.
    QCOMPARE(s.dialogs->messages, QStringList{"Range value for Area of level 3 must be >0"});
    QVERIFY(form.isVisible());
    // A refusal is not all or nothing: the trial count is already stored when the window stays
    // open, while the refused level is still unused in the model.
    QCOMPARE(app.model().Options.NewtonTrials, std::int16_t(2));
    QCOMPARE(app.model().Options.AreaSearch[2].Use, False);

    form.box(OptField::AreaRange, 2)->setText("3");
    form.box(OptField::AreaStep, 2)->setText("0.5");
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    // The list keeps growing over the test, so a size of 1 means the second "OK" added no message
    // to the earlier refusal.
    QCOMPARE(s.dialogs->messages.size(), 1);
    QVERIFY(!form.isVisible());
    QCOMPARE(app.model().Options.AreaSearch[2].Use, True);
    QCOMPARE(app.model().Options.AreaSearch[2].Step, 0.5f);
}

void TstOptions::theOptionButtonsActAtOnce() {
    App app;
    app.start();
    Model& model = app.model();
    QTest::mouseClick(MainButton(app, "Command1"), Qt::LeftButton);  // every option zero: the product shape
    OptForm& form = app.optForm();
    QVERIFY(!form.button(OptField::GLSum)->isChecked());
    QVERIFY(!form.button(OptField::GLProduct)->isChecked());  // neither shown selected
    QTest::mouseClick(form.button(OptField::GLSum), Qt::LeftButton);
    // No "OK" has been clicked: the option button itself writes to the model.
    QCOMPARE(model.Options.UseGLSum, True);
    QTest::mouseClick(form.button(OptField::GLProduct), Qt::LeftButton);
    QCOMPARE(model.Options.UseGLSum, False);
    QVERIFY(!form.button(OptField::GLSum)->isChecked());

    QVERIFY(form.button(OptField::UseSearch)->isChecked());
    QTest::mouseClick(form.button(OptField::UseNewton), Qt::LeftButton);
    QCOMPARE(model.Options.UseNewtonMethod, 1.0f);
    // The two buttons sit in separate frames, so Qt does not uncheck the other one. The click has
    // to do it, unlike setChecked() in the design test, which leaves both checked.
    QVERIFY(!form.button(OptField::UseSearch)->isChecked());
    QTest::mouseClick(form.button(OptField::UseSearch), Qt::LeftButton);
    QCOMPARE(model.Options.UseNewtonMethod, 0.0f);
    QVERIFY(!form.button(OptField::UseNewton)->isChecked());

    // filling the window runs no handler: a method from a file stays as read
    model.Options.UseNewtonMethod = 0.5f;
    // Clicks store exactly 0 or 1 as the method, so a 0.5 that survives the fill shows no handler
    // ran, even though the fill switches "UseNewton" from unchecked to checked.
    model.Options.UseGLSum = 4;
    app.xpsCommand("Command1");
    QCOMPARE(model.Options.UseNewtonMethod, 0.5f);
    QCOMPARE(model.Options.UseGLSum, std::int16_t(4));
    QVERIFY(form.button(OptField::UseNewton)->isChecked());
}

void TstOptions::neverLockedByAFit() {
    App app;
    app.start();
    app.xpsCommand("Command1");
    {
        // Stands in for a running fit. The inner block ends it before app is destroyed, so it
        // never outlives the model it refers to.
        const FittingScope fitting(app.model());
        QVERIFY(!app.xpsForm().isEnabled());
        QVERIFY(app.optForm().isEnabled());
        app.optForm().box(OptField::SearchTrial)->setText("7");
        app.optForm().box(OptField::NewtonTrial)->setText("7");
        QTest::mouseClick(app.optForm().okButton(), Qt::LeftButton);
        QCOMPARE(app.model().Options.SearchTrials, std::int16_t(7));
    }
}

void TstOptions::loadAndSaveThroughTheSharedDialog() {
    QTemporaryDir folder;
    ScriptedApp s = StartScripted();
    App& app = *s.app;
    ScriptedDialogs& d = *s.dialogs;
    app.model().Options = SomeOptions();
    app.xpsCommand("Command1");

    // before any file command: no title, the toolkit's own
    const QString first = folder.filePath("first.opa");
    // The answer is queued before the click, because the dialog is asked for its file while the
    // click is being handled. An empty string stands for a cancel.
    d.files.push_back(first);
    QTest::mouseClick(app.optForm().saveButton(), Qt::LeftButton);
    QCOMPARE(d.asked.back().kind, QString("save"));
    QCOMPARE(d.asked.back().title, QString());
    QCOMPARE(d.asked.back().filter, QString("Parameter Files (*.opa) |*.opa|"));
    QVERIFY(d.messages.isEmpty());
    QFile written(first);
    // Opened without the Text flag, so the bytes are compared exactly as written, with no line-end
    // conversion.
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll().toStdString(), OptionsFileImage(SomeOptions()));

    // after "Open XPS" the dialog keeps that title, and proposes the last name as an options file
    const QString dotted = folder.filePath("run.2/state.xps");
    d.files.push_back(dotted);
    app.xpsCommand("Open");  // a file that does not exist: its message
    QCOMPARE(d.messages, QStringList{"Error in reading file"});
    d.files.push_back(QString());
    QTest::mouseClick(app.optForm().saveButton(), Qt::LeftButton);
    QCOMPARE(d.asked.back().title, QString("Open file"));
    // The cut is at the first "." of the whole path, here in the folder name: "run.2/state.xps"
    // becomes "run" and then "run.opa".
    QCOMPARE(d.asked.back().name, folder.filePath("run.opa"));
    QCOMPARE(d.messages.size(), 1);  // the cancel is silent
    QCOMPARE(app.model().FileName, std::string());

    // loaded: stored and shown
    app.model().Options = FitOptions{};
    d.files.push_back(first);
    QTest::mouseClick(app.optForm().loadButton(), Qt::LeftButton);
    QCOMPARE(d.asked.back().kind, QString("open"));
    QCOMPARE(d.asked.back().title, QString("Open file"));
    // The model was reset just before, so equal images can only come from the load. Comparing
    // images covers everything the file format holds without listing the fields.
    QCOMPARE(OptionsFileImage(app.model().Options), OptionsFileImage(SomeOptions()));
    QCOMPARE(app.optForm().box(OptField::SearchTrial)->text(), QString("120"));
    QVERIFY(app.optForm().isVisible());
    d.files.push_back(QString());
    QTest::mouseClick(app.optForm().loadButton(), Qt::LeftButton);
    // Still only the message of the failed open: neither the successful load nor the cancelled one
    // adds any.
    QCOMPARE(d.messages.size(), 1);
}

void TstOptions::closedByTheUserItComesBackFilled() {
    App app;
    app.start();
    app.model().Options = SomeOptions();
    app.xpsCommand("Command1");
    app.optForm().box(OptField::SearchTrial)->setText("typed");
    app.optForm().close();
    // Deferred deletes wait for an event loop, and none runs here, so they are delivered by hand.
    // The old window is then gone, which is why this test asks app.optForm() afresh each time and
    // keeps no reference.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(app.model().Options.SearchTrials, std::int16_t(120));  // the option set stays
    QCOMPARE(app.optForm().box(OptField::SearchTrial)->text(), QString());  // the design again
    app.xpsCommand("Command1");
    // The new window starts with an empty box and gets its values only when the command shows it.
    // The "typed" text was never applied, so the stored 120 returns.
    QCOMPARE(app.optForm().box(OptField::SearchTrial)->text(), QString("120"));
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstOptions)
#include "tst_options.moc"
