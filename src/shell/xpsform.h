// The main window: one button per region, its row of ten peak buttons and its chi-square box,
// the total, the description of the data and the main commands.
#pragma once

#include <QWidget>
#include <array>

#include "model/display.h"
#include "model/model.h"

class QLabel;
class QLineEdit;
class QPushButton;

class XPSForm : public QWidget {
    Q_OBJECT
public:
    explicit XPSForm(QWidget* parent = nullptr);

    void setChi(int region, const QString& text);
    void setSumCS(const QString& text);
    void setPeakButtonCaption(int index, const QString& caption);
    void setPeakButtonEnabled(int index, bool enabled);
    void setRegionColour(int region, corvane::RegionColour colour);
    void setDescription(const QString& text);
    QLineEdit* descriptionBox() const { return Desc; }

    QPushButton* regionButton(int region) const { return reg[region]; }
    QPushButton* peakButton(int index) const { return pp[index]; }
    QLineEdit* chiBox(int region) const { return chi[region]; }
    QLabel* sumBox() const { return SumCS; }

signals:
    void regionClicked(int region);
    void peakClicked(int index);
    // "Open XPS", "Save XPS", "Options", "Optimise All"; "Close" and the window's own close.
    void command(const QString& name);
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::array<QPushButton*, corvane::RegionCount> reg{};
    std::array<QPushButton*, corvane::PeakButtonCount> pp{};
    std::array<QLineEdit*, corvane::RegionCount> chi{};
    QLabel* SumCS = nullptr;
    QLineEdit* Desc = nullptr;
};
