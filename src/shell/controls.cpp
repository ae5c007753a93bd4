/*
 * Creates line edits, editable combos and buttons that their parent owns, with the object name set
 * so that they can be found by it.
 */
#include "shell/controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

QLineEdit* Box(QWidget* parent, const QString& name, const QString& text) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    return box;
}

QComboBox* Combo(QWidget* parent, const QString& name, const QString& text) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    // This must come before setEditText(), which has no effect on a combo without an edit line.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setEditText(text);
    return combo;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}
