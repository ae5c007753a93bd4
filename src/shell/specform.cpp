#include "shell/specform.h"

#include <QCloseEvent>
#include <QMenuBar>

#include "shell/plotcanvas.h"

SpecForm::SpecForm(QWidget* parent) : QMainWindow(parent), plot(new PlotCanvas(this)) {
    setObjectName("SpecForm");
    setWindowTitle("CORVANE Fit");
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(plot);
    resize(640, 480);

    QMenu* data = menuBar()->addMenu("Data");
    data->setObjectName("Data");
    for (auto [name, caption] : {std::pair{"Import_Leybold", "Import (Leybold)"}, {"Import_Phi", "Import (Phi)"},
                                 {"Import_VAMAS", "Import (VAMAS)"}, {"ImportAsc", "Import (ASCII)"}}) {
        QAction* item = data->addAction(caption);
        item->setObjectName(name);
        const QString command = name;
        connect(item, &QAction::triggered, this, [this, command] { emit this->command(command); });
    }
    for (auto [name, caption] : {std::pair{"Background", "Background"}, {"OptimiseRegion", "Optimise Region"}}) {
        QAction* item = menuBar()->addAction(caption);
        item->setObjectName(name);
        const QString command = name;
        connect(item, &QAction::triggered, this, [this, command] { emit this->command(command); });
    }
}

// A window locked by long work keeps running it: its close is refused until the work ends.
void SpecForm::closeEvent(QCloseEvent* event) {
    if (!isEnabled()) event->ignore();
}
