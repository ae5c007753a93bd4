// The modal questions the program asks: the shared file dialog and the message boxes. The
// windows ask through this interface, so that tests can answer without an event loop.
#pragma once

#include <QString>
#include <optional>

class QWidget;

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A file to open or to save, starting from `name`; none when the user cancels. A save asks
    // before replacing an existing file. The filter is "description |pattern|".
    virtual std::optional<QString> openFile(const QString& title, const QString& filter, const QString& name) = 0;
    virtual std::optional<QString> saveFile(const QString& title, const QString& filter, const QString& name) = 0;
    // An OK-only message box with the application's title.
    virtual void message(const QString& text) = 0;
    // The one Yes/No question, with its own title.
    virtual bool ask(const QString& text, const QString& title) = 0;
    virtual void beep() = 0;
};

// The real dialogs of the toolkit.
class QtDialogs final : public Dialogs {
public:
    std::optional<QString> openFile(const QString& title, const QString& filter, const QString& name) override;
    std::optional<QString> saveFile(const QString& title, const QString& filter, const QString& name) override;
    void message(const QString& text) override;
    bool ask(const QString& text, const QString& title) override;
    void beep() override;
};

// A filter "ASCII Files (*.dat) |*.dat|" the way the toolkit shows it; "*.*" means every file.
QString QtFilter(const QString& filter);
