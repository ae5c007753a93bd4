// Start-up as the user sees it: both windows, the main window's controls, and the end.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "model/peakfuns.h"
#include "shell/app.h"
#include "shell/specform.h"
#include "shell/xpsform.h"

using namespace corvane;

// Starts the application afresh in each test and checks what the user would see at its start, at
// its end and after one window is closed. Each test builds its own App on the stack and calls
// start() before it touches a window, so no window or model passes from one test to the next.
class TstStartup : public QObject {
    Q_OBJECT
private slots:
    void showsBothWindowsWithTheModelReset();
    void closingTheMainWindowEndsTheProgram();
    void closedSpectrumWindowComesBackOnNextUse();
};

void TstStartup::showsBothWindowsWithTheModelReset() {
    App app;
    app.start();
    XPSForm& main = app.xpsForm();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QCOMPARE(main.windowTitle(), QString("CORVANE Processing"));
    QVERIFY(app.specForm().isVisible());
    QCOMPARE(app.specForm().windowTitle(), QString("CORVANE Fit"));

    // The pattern is anchored at both ends, so only object names made of pp and digits count
    // towards the total.
    QCOMPARE(main.findChildren<QPushButton*>(QRegularExpression("^pp\\d+$")).size(), PeakButtonCount);
    for (int i = 0; i < PeakButtonCount; ++i) QVERIFY(!main.peakButton(i)->isEnabled());
    for (int r = 0; r < RegionCount; ++r) QCOMPARE(main.regionButton(r)->text(), QString::number(r + 1));
    for (const char* caption : {"Open XPS", "Save XPS", "Options", "Optimise All", "Close"}) {
        bool found = false;
        for (QPushButton* b : main.findChildren<QPushButton*>()) found = found || b->text() == caption;
        QVERIFY2(found, caption);
    }

    // the line shapes are ready: the tables were filled at start
    Model& model = app.model();
    QVERIFY(PeakFunction(model, 285, 285, 100, 1, 30, 0, 1, 0, 1) > 0);
    QCOMPARE(model.FileName, std::string("default.opa"));
}

void TstStartup::closingTheMainWindowEndsTheProgram() {
    App app;
    app.start();
    // The zero timer fires once exec() is running, so the close happens inside the event loop;
    // closed before that, there would be no loop to end.
    QTimer::singleShot(0, &app.xpsForm(), [&] { app.xpsForm().close(); });
    // If the close did not end the event loop, this does, with a failing code.
    QTimer::singleShot(5000, QCoreApplication::instance(), [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
}

void TstStartup::closedSpectrumWindowComesBackOnNextUse() {
    App app;
    app.start();
    app.specForm().close();
    // A deletion put off with deleteLater needs its event delivered, and no event loop runs here,
    // so any that the close has queued is carried out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SpecForm& again = app.specForm();
    // Asking for the window brings it back hidden and with its starting title.
    QVERIFY(!again.isVisible());
    QCOMPARE(again.windowTitle(), QString("CORVANE Fit"));
}

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
