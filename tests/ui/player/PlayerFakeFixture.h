#pragma once

// A controller on the fake player, with a probe and a failure wording whose
// answers the test chooses and can hold back until it releases them.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>

#include "support/FakeMediaBackend.h"
#include "support/TempHome.h"
#include "ui/player/ClipPlayerController.h"

namespace quillmark::test {

// Answers per file; a held file's answer waits until it is released.
template <typename Answer> class HeldAnswers {
  public:
    void set(const std::filesystem::path& file, Answer answer) {
        std::scoped_lock lock(mutex_);
        answers_[file] = std::move(answer);
    }
    void hold(const std::filesystem::path& file) {
        std::scoped_lock lock(mutex_);
        held_.insert(file);
    }
    void release(const std::filesystem::path& file) {
        {
            std::scoped_lock lock(mutex_);
            held_.erase(file);
        }
        released_.notify_all();
    }
    // Waits while the file is held, unless `stop` ends the wait: a stopped
    // job still answers, late, as a slow one would.
    Answer answer(const std::filesystem::path& file, std::stop_token stop) {
        std::unique_lock lock(mutex_);
        released_.wait(lock, stop, [&] { return !held_.contains(file); });
        return answers_.contains(file) ? answers_[file] : Answer{};
    }

  private:
    std::mutex mutex_;
    std::condition_variable_any released_;
    std::map<std::filesystem::path, Answer> answers_;
    std::set<std::filesystem::path> held_;
};

class PlayerFakeTest : public TempHomeTest {
  protected:
    std::unique_ptr<ClipPlayerController> makeController() {
        auto backend = std::make_unique<FakeMediaBackend>();
        fake = backend.get();
        auto controller = std::make_unique<ClipPlayerController>(
            std::move(backend),
            [probes = probes](const std::filesystem::path& file, std::stop_token stop) {
                return probes->answer(file, stop);
            },
            [sentences = sentences](const std::filesystem::path& file) {
                return sentences->answer(file, {});
            });
        return controller;
    }

    std::shared_ptr<HeldAnswers<std::optional<bool>>> probes =
        std::make_shared<HeldAnswers<std::optional<bool>>>();
    std::shared_ptr<HeldAnswers<std::string>> sentences = std::make_shared<HeldAnswers<std::string>>();
    FakeMediaBackend* fake = nullptr;
};

} // namespace quillmark::test
