#include "shell/specform.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <map>

#include "forms/specform.h"
#include "shell/plotcanvas.h"

SpecForm::SpecForm(QWidget* parent) : QMainWindow(parent), plot(new PlotCanvas(this)) {
    setObjectName("SpecForm");
    setWindowTitle("CORVANE Fit");
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(plot);
    resize(640, 480);

    // Each pull-down made where the menu table first names it.
    std::map<const corvane::PullDown*, QMenu*> pullDowns;
    for (const corvane::MenuCommand& c : corvane::SpecFormMenu()) {
        QAction* item = nullptr;
        if (c.menu) {
            QMenu*& menu = pullDowns[c.menu];
            if (!menu) {
                menu = menuBar()->addMenu(c.menu->caption);
                menu->setObjectName(c.menu->name);
            }
            item = menu->addAction(c.caption);
        } else {
            item = menuBar()->addAction(c.caption);
        }
        item->setObjectName(c.name);
        const QString command = c.name;
        connect(item, &QAction::triggered, this, [this, command] { emit this->command(command); });
    }
}

// A window locked by long work keeps running it: its close is refused until the work ends.
void SpecForm::closeEvent(QCloseEvent* event) {
    if (!isEnabled()) event->ignore();
}
