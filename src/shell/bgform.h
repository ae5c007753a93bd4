// The background dialog of the current region: limits, end-point averaging, type, the Shirley
// slope and the Tougaard B1 with their searches, the net area.
#pragma once

#include <QWidget>

#include "model/display.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class BGForm : public QWidget {
    Q_OBJECT
public:
    explicit BGForm(QWidget* parent = nullptr);

    // The fixed lists, filled at start-up only.
    void fillLists();

    QString field(corvane::BGField field) const;
    void setField(corvane::BGField field, const QString& text);

    QPushButton* acceptButton() const { return BGAccept; }
    QPushButton* shirleyButton() const { return Command1; }
    QPushButton* tougaardButton() const { return Toug_Opt; }

signals:
    void accepted();
    void shirleyOptimise();
    void tougaardOptimise();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QComboBox *BG, *AverPt;
    QLineEdit *LBE, *HBE, *ShirleySlope, *TouB1, *Area;
    QPushButton *Command1, *Toug_Opt, *BGAccept, *BGClose;
};
