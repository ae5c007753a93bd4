// The controls that every window makes alike: named as the windows name them, with their design
// text.
#pragma once

class QComboBox;
class QLineEdit;
class QPushButton;
class QString;
class QWidget;

QLineEdit* Box(QWidget* parent, const QString& name, const QString& text);
// An editable combo box whose typed text is never added to its list.
QComboBox* Combo(QWidget* parent, const QString& name, const QString& text);
QPushButton* Button(QWidget* parent, const QString& name, const QString& caption);
