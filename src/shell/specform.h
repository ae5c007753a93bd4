// The spectrum window: the plot of the current region and the menus for that region.
#pragma once

#include <QMainWindow>

class PlotCanvas;

class SpecForm : public QMainWindow {
    Q_OBJECT
public:
    explicit SpecForm(QWidget* parent = nullptr);

    PlotCanvas& canvas() const { return *plot; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PlotCanvas* plot;
};
