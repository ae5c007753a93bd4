// The two small dialogs of a region: RCaptionForm (its caption) and RegionShiftForm (its energy
// shift). Each holds one text box and one button; long work never locks them.
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

class RegionDialogForm : public QWidget {
    Q_OBJECT
public:
    QString text() const;
    void setText(const QString& text);

    QLineEdit* textBox() const { return box; }
    QPushButton* button() const { return command; }

signals:
    // The button, whose handler hides the dialog when it takes the text.
    void clicked();

protected:
    // The box named `boxName` with its design text, between the labels `before` and `after`
    // (none when empty), and the button below.
    struct Design {
        const char *name, *title, *boxName, *boxText, *before, *after, *buttonName, *caption;
    };
    RegionDialogForm(const Design& design, QWidget* parent);

private:
    QLineEdit* box;
    QPushButton* command;
};

// Title "Region Caption": the box Text and the button "OK" (RCaptioOK).
class RCaptionForm final : public RegionDialogForm {
    Q_OBJECT
public:
    explicit RCaptionForm(QWidget* parent = nullptr);
};

// Title "Region Shift": the box ShiftText between "Shift" and "eV", the button "Accept" (Command1).
class RegionShiftForm final : public RegionDialogForm {
    Q_OBJECT
public:
    explicit RegionShiftForm(QWidget* parent = nullptr);
};
