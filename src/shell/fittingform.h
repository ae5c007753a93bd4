// The progress window shown while peak parameters are optimised, with its stop button.
#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

class FittingForm : public QWidget {
    Q_OBJECT
public:
    explicit FittingForm(std::function<void()> stop, QWidget* parent = nullptr);
    QPushButton* stopButton() const { return cancelfitting; }

private:
    QPushButton* cancelfitting;
};
