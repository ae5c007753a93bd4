/*
 * Lays out the main window once in the constructor and from then on only passes things through.
 * Presses leave as signals that carry a region number, a peak button index or a command name, and
 * the setters write texts, colours and enabled states into the widgets made at the start. Peak
 * buttons are numbered row by row through all regions, and signals, setters and accessors share
 * that numbering.
 */
#include "shell/xpsform.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/controls.h"

using namespace corvane;

XPSForm::XPSForm(QWidget* parent) : QWidget(parent) {
    setObjectName("XPSForm");
    setWindowTitle("CORVANE Processing");

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    // The labels made without a parent get this window as theirs when the grid joins the window's
    // layout at the end.
    grid->addWidget(new QLabel("Region"), 0, 0);
    grid->addWidget(new QLabel("Peaks"), 0, 1, 1, MaxPeaksPerRegion);
    grid->addWidget(new QLabel(QString::fromUtf8("\u03c7\u00b2")), 0, MaxPeaksPerRegion + 1);
    for (int r = 0; r < RegionCount; ++r) {
        reg[r] = Button(this, QString("reg%1").arg(r), QString::number(r + 1));
        reg[r]->setFixedWidth(36);
        connect(reg[r], &QPushButton::clicked, this, [this, r] { emit regionClicked(r); });
        grid->addWidget(reg[r], r + 1, 0);
        for (int k = 0; k < MaxPeaksPerRegion; ++k) {
            // With ten peaks per region, the first button of region 4 is 4 * 10 + 0 = 40 and its
            // last is 49.
            const int i = r * MaxPeaksPerRegion + k;
            pp[i] = Button(this, QString("pp%1").arg(i), QString());
            pp[i]->setFixedWidth(32);
            connect(pp[i], &QPushButton::clicked, this, [this, i] { emit peakClicked(i); });
            grid->addWidget(pp[i], r + 1, k + 1);
        }
        chi[r] = new QLineEdit(this);
        chi[r]->setObjectName(QString("chi%1").arg(r));
        chi[r]->setReadOnly(true);
        chi[r]->setMinimumWidth(110);
        grid->addWidget(chi[r], r + 1, MaxPeaksPerRegion + 1);
    }
    SumCS = new QLabel(this);
    SumCS->setObjectName("SumCS");
    SumCS->setTextFormat(Qt::PlainText);
    SumCS->setFrameShape(QFrame::Panel);
    SumCS->setFrameShadow(QFrame::Sunken);
    auto* total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(new QLabel(QString::fromUtf8("\u03a3\u03c7\u00b2")));
    total->addWidget(SumCS, 1);
    // The total starts under the first peak column and spans the peak columns and the chi-square
    // column, leaving the region column free.
    grid->addLayout(total, RegionCount + 1, 1, 1, MaxPeaksPerRegion + 1);

    auto* frame = new QGroupBox("Description", this);
    frame->setObjectName("Frame3");
    Desc = new QLineEdit(frame);
    Desc->setObjectName("Desc");
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(Desc);

    auto* commands = new QHBoxLayout;
    for (auto [name, caption] : {std::pair{"Open", "Open XPS"}, {"Save", "Save XPS"}, {"Command1", "Options"},
                                 {"OptimiseAllRegions", "Optimise All"}}) {
        QPushButton* button = Button(this, name, caption);
        // The lambda keeps its own QString, and this-> is needed in it because this local hides
        // the signal of the same name.
        const QString command = name;
        connect(button, &QPushButton::clicked, this, [this, command] { emit this->command(command); });
        commands->addWidget(button);
    }
    QPushButton* close = Button(this, "Close", "Close");
    connect(close, &QPushButton::clicked, this, &XPSForm::closeRequested);
    commands->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(frame);
    layout->addLayout(commands);
}

// A region outside 0 to RegionCount - 1 is ignored, as are bad indexes in the peak button setters.
void XPSForm::setChi(int region, const QString& text) {
    if (region >= 0 && region < RegionCount) chi[region]->setText(text);
}

void XPSForm::setSumCS(const QString& text) { SumCS->setText(text); }

void XPSForm::setPeakButtonCaption(int index, const QString& caption) {
    if (index >= 0 && index < PeakButtonCount) pp[index]->setText(caption);
}

void XPSForm::setPeakButtonEnabled(int index, bool enabled) {
    if (index >= 0 && index < PeakButtonCount) pp[index]->setEnabled(enabled);
}

void XPSForm::setDescription(const QString& text) { Desc->setText(text); }

// Each call replaces the button's whole style sheet, so a region shows one state at a time; the
// empty sheet for ButtonFace brings back the platform's own look.
void XPSForm::setRegionColour(int region, RegionColour colour) {
    if (region < 0 || region >= RegionCount) return;
    switch (colour) {
        case RegionColour::ButtonFace: reg[region]->setStyleSheet(QString()); break;
        case RegionColour::HasData: reg[region]->setStyleSheet("background-color: rgb(192, 255, 192)"); break;
        case RegionColour::Current: reg[region]->setStyleSheet("background-color: rgb(255, 255, 192)"); break;
    }
}

// Closing the main window ends the program at once, whatever else is open, also while long work
// has it locked.
void XPSForm::closeEvent(QCloseEvent* event) {
    // Unlike the spectrum window, this one does not ask isEnabled first. The Close button emits
    // the same signal, so both ways out reach the same receiver.
    event->accept();
    emit closeRequested();
}
