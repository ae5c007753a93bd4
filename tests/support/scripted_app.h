// The application started as the program starts it, with dialogs that the test answers.
#pragma once

#include <memory>

#include "scripted_dialogs.h"
#include "shell/app.h"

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
