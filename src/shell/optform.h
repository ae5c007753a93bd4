// The options dialog: the line shape, the tolerance, and for the search method and Newton's
// method the "Use" button, the number of trials and four levels of settings for the position,
// the area and the FWHM. Never locked by long work.
#pragma once

#include <QWidget>
#include <array>

#include "model/display.h"
#include "model/model.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class OptForm : public QWidget {
    Q_OBJECT
public:
    explicit OptForm(QWidget* parent = nullptr);

    // A control's text, value or state as Display passes it; `index` is the level's index 0 to 3
    // for the controls of a level.
    QString field(corvane::OptField field, int index) const;
    void setField(corvane::OptField field, int index, const QString& text);

    QAbstractButton* button(corvane::OptField field, int index = 0) const;
    QLineEdit* box(corvane::OptField field, int index = 0) const;
    QPushButton* okButton() const { return OptionOK; }
    QPushButton* saveButton() const { return SaveOption; }
    QPushButton* loadButton() const { return ReadOption; }

signals:
    void optionOK();
    void saveOption();
    void readOption();
    void glSumClicked();
    void glProductClicked();
    void useNewtonClicked();
    void useSearchClicked();

private:
    using Row = std::array<QWidget*, corvane::LevelCount>;
    QWidget* control(corvane::OptField field, int index) const;

    QRadioButton *GLSum, *GLProduct, *UseSearch, *UseNewton;
    QLineEdit *TolVal, *SearchTrial, *NewtonTrial;
    // The arrays of the levels, indexed by OptField.
    std::array<Row, corvane::OptFieldCount> levels{};
    QPushButton *ReadOption, *SaveOption, *OptionOK;
};
