// Dialogs answered by the test: the files to choose (a null name or none left: cancel), the answers to give, and a
// record of what was asked.
#pragma once

#include <QStringList>
#include <deque>
#include <optional>

#include "shell/dialogs.h"

class ScriptedDialogs final : public Dialogs {
public:
    struct Asked {
        QString kind, title, filter, name;
    };

    std::optional<QString> openFile(const QString& title, const QString& filter, const QString& name) override {
        return answer("open", title, filter, name);
    }
    std::optional<QString> saveFile(const QString& title, const QString& filter, const QString& name) override {
        return answer("save", title, filter, name);
    }
    void message(const QString& text) override { messages << text; }
    bool ask(const QString& text, const QString& title) override {
        questions << title + ": " + text;
        return yes;
    }
    void beep() override { ++beeps; }

    std::deque<QString> files;  // a null QString: cancel
    std::vector<Asked> asked;
    QStringList messages, questions;
    bool yes = true;
    int beeps = 0;

private:
    std::optional<QString> answer(const QString& kind, const QString& title, const QString& filter, const QString& name) {
        asked.push_back({kind, title, filter, name});
        if (files.empty()) return std::nullopt;
        const QString next = files.front();
        files.pop_front();
        if (next.isNull()) return std::nullopt;
        return next;
    }
};
