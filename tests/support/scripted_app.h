// The application started as the program starts it, with dialogs that the test answers.
#pragma once

#include <QAction>
#include <memory>

#include "scripted_dialogs.h"
#include "shell/app.h"
#include "shell/specform.h"

struct ScriptedApp {
    ScriptedDialogs* dialogs = nullptr;  // owned by the application
    std::unique_ptr<App> app;
};

inline ScriptedApp StartScripted() {
    auto dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs* d = dialogs.get();
    auto app = std::make_unique<App>(std::move(dialogs));
    app->start();
    return {d, std::move(app)};
}

// The spectrum window's menu item of that name chosen, as a click on it would.
inline void Menu(App& app, const char* name) {
    QAction* item = app.specForm().findChild<QAction*>(name);
    if (!item) qFatal("no menu item %s", name);
    item->trigger();
}
