#include <QApplication>

#include "shell/app.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("CORVANE");
    // The main window alone decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    App app;
    app.start();
    return QApplication::exec();
}
