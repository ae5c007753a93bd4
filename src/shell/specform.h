// The spectrum window: the plot of the current region and the menus for that region.
#pragma once

#include <QMainWindow>

class PlotCanvas;

class SpecForm : public QMainWindow {
    Q_OBJECT
public:
    explicit SpecForm(QWidget* parent = nullptr);

    PlotCanvas& canvas() const { return *plot; }

signals:
    // A menu command, by the name of its item ("Import_VAMAS"); the menus are built from the
    // spectrum window's menu table (forms/specform.h).
    void command(const QString& name);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PlotCanvas* plot;
};
