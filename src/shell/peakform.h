// The peak dialog: one peak's position, FWHM, area and per cent Lorentzian, each with its box,
// scroll bar, "Fix" box, "Optimise" and "Constraints" buttons; the type, splitting and tail; the
// actual-FWHM readout and the dialog's buttons.
#pragma once

#include <QWidget>
#include <array>

#include "forms/peakform.h"
#include "model/display.h"
#include "model/ties.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class PeakForm : public QWidget {
    Q_OBJECT
public:
    explicit PeakForm(QWidget* parent = nullptr);

    // The peak types, filled at start-up only.
    void fillLists();

    QString field(corvane::PeakField field) const;
    void setField(corvane::PeakField field, const QString& text);
    corvane::ScrollRange scrollRange(corvane::PeakField bar) const;
    void setScrollBound(corvane::PeakField bar, corvane::ScrollBound bound, int value);

    // Each parameter's controls, by the parameter.
    QLineEdit* valueBox(corvane::TieParam param) const;
    QScrollBar* scrollBar(corvane::TieParam param) const;
    QCheckBox* fixBox(corvane::TieParam param) const;
    QPushButton* optimiseButton(corvane::TieParam param) const;
    QPushButton* constraintsButton(corvane::TieParam param) const;
    QPushButton* acceptButton() const { return PeakAccept; }
    QPushButton* redrawButton() const { return ReDraw; }
    QPushButton* cancelButton() const { return PeakCancel; }
    QPushButton* optimisePeakButton() const { return Optpeak; }
    QPushButton* deleteButton() const { return DeletePeak; }

signals:
    void accepted();
    void redrawn();
    void cancelled();
    void deleted();
    void optimisePeak();
    // By the parameter's place in the parameter table (corvane::TieParam).
    void optimise(int param);
    void constraints(int param);
    void fixClicked(int param, bool fixed);
    // A scroll bar's new value, whoever moved it.
    void scrolled(corvane::PeakField bar, int value);
    // The user closed the window with its title bar; it is discarded afterwards.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // One parameter's row of controls.
    struct Row {
        QLineEdit* box = nullptr;
        QScrollBar* bar = nullptr;
        QCheckBox* fix = nullptr;
        QPushButton* optimise = nullptr;
        QPushButton* constraints = nullptr;
    };
    QGroupBox* makeRow(corvane::TieParam param, const QString& frame, const QString& name, const QString& text,
                       int pageStep);
    // The row whose control of that kind is `field`; none for a field of no row.
    const Row* rowOf(corvane::PeakField field, corvane::PeakField corvane::ParamControls::*control) const;
    QLineEdit* box(corvane::PeakField field) const;
    QScrollBar* bar(corvane::PeakField field) const;
    QCheckBox* check(corvane::PeakField field) const;

    std::array<Row, 4> rows{};
    QComboBox* PeakType;
    QLineEdit *SplittingVal, *TSVal, *TLVal;
    QGroupBox* AsyFrame;
    QLabel* ActFWHM;
    QPushButton *PeakAccept, *ReDraw, *PeakCancel, *Optpeak, *DeletePeak;
};
