// The constraint dialog: one parameter of the current peak tied to another peak, and its search
// range.
#pragma once

#include <QWidget>

#include "model/display.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CntForm : public QWidget {
    Q_OBJECT
public:
    explicit CntForm(QWidget* parent = nullptr);

    // The operators, filled at start-up only.
    void fillLists();

    QString field(corvane::CntField field) const;
    void setField(corvane::CntField field, const QString& text);

    QPushButton* okButton() const { return CntOK; }

signals:
    void accepted();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* PrPeak;
    QLineEdit *RefPeak, *Arg, *Low, *High;
    QComboBox* ArgType;
    QCheckBox *Use, *Range;
    QPushButton* CntOK;
};
