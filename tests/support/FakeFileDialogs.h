/*
 * Records each panel request before answering it, then hands out the scripted answers in the order
 * they were queued, one per panel.
 */
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/panels/FileDialogs.h"

namespace quillmark::test {

// Answers panels from a script, as a user would, and keeps every request.
// An answer of std::nullopt dismisses the panel.
class FakeFileDialogs final : public FileDialogs {
  public:
    std::deque<std::optional<std::vector<std::filesystem::path>>> openAnswers;
    std::deque<std::optional<std::filesystem::path>> saveAnswers;
    std::vector<OpenPanelRequest> openRequests;
    std::vector<SavePanelRequest> saveRequests;

    std::optional<std::vector<std::filesystem::path>> runOpenPanel(const OpenPanelRequest& request) override {
        openRequests.push_back(request);
        // With no answers left, the panel counts as dismissed, just like a queued std::nullopt.
        if (openAnswers.empty())
            return std::nullopt;
        // The answer is taken off the front, so each queued answer is used only once.
        auto answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }

    std::optional<std::filesystem::path> runSavePanel(const SavePanelRequest& request) override {
        saveRequests.push_back(request);
        if (saveAnswers.empty())
            return std::nullopt;
        auto answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
};

} // namespace quillmark::test
