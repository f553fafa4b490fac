#pragma once

// A speech recognizer driven by the test: every task it starts is recorded,
// and the test sends that task's callbacks (partial, final, error) from its
// own thread, or lets a script answer each chunk file at once.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/speech/SpeechRecognizer.h"

namespace quillmark::test {

class ScriptedRecognizer final : public speech::SpeechRecognizer {
  public:
    struct Task final : speech::SpeechRecognitionTask {
        speech::SpeechRecognitionRequest request;
        speech::RecognitionHandler handler;
        std::atomic<bool> cancelled{false};
        void cancel() override { cancelled = true; }
    };

    // Answers a request at once when set; otherwise the test drives the task.
    using Script =
        std::function<void(const speech::SpeechRecognitionRequest&, const speech::RecognitionHandler&)>;

    explicit ScriptedRecognizer(bool onDevice = false, Script script = {})
        : onDevice_(onDevice), script_(std::move(script)) {}

    bool isAvailable() const override { return true; }
    bool supportsOnDeviceRecognition() const override { return onDevice_; }

    std::shared_ptr<speech::SpeechRecognitionTask>
    recognitionTask(const speech::SpeechRecognitionRequest& request,
                    speech::RecognitionHandler handler) override {
        auto task = std::make_shared<Task>();
        task->request = request;
        task->handler = handler;
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(task);
            changed_.notify_all();
        }
        if (script_)
            script_(request, handler);
        return task;
    }

    // Waits (for real, up to five seconds) until `count` tasks were started.
    std::shared_ptr<Task> waitForTask(std::size_t count = 1) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(5), [&] { return tasks_.size() >= count; }))
            return nullptr;
        return tasks_[count - 1];
    }

    std::vector<std::shared_ptr<Task>> tasks() const {
        std::lock_guard lock(mutex_);
        return tasks_;
    }

  private:
    bool onDevice_;
    Script script_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<Task>> tasks_;
};

// A result of words "one", "two", … each `step` seconds long from `start`.
inline speech::SpeechRecognitionResult resultOf(const std::vector<std::string>& words, bool isFinal,
                                                double start = 0, double step = 0.5) {
    speech::SpeechRecognitionResult result;
    result.isFinal = isFinal;
    for (std::size_t i = 0; i < words.size(); ++i)
        result.bestTranscription.push_back({start + step * static_cast<double>(i), step, words[i], 0.9F});
    return result;
}

} // namespace quillmark::test
