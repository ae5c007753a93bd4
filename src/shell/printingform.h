// The notice shown while a page is drawn for the printer.
#pragma once

#include <QWidget>

class PrintingForm : public QWidget {
    Q_OBJECT
public:
    explicit PrintingForm(QWidget* parent = nullptr);
};
