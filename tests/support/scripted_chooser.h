// The shared file dialog answered by a core test: every request recorded, FileName set to the
// answer given; an empty answer is a cancel.
#pragma once

#include <string>
#include <vector>

#include "forms/specform.h"
#include "model/model.h"

class ScriptedChooser {
public:
    explicit ScriptedChooser(corvane::Model& model) : model(model) {}

    corvane::ChooseFile chooser() {
        return [this](const corvane::FileRequest& request) {
            asked.push_back(request);
            model.FileName = answer;
            return !answer.empty();
        };
    }

    std::vector<corvane::FileRequest> asked;
    std::string answer;

private:
    corvane::Model& model;
};
