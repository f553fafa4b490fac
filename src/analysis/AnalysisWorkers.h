#pragma once

// The worker pool of the CPU-heavy analysis (scoring, faces, stills), one
// thread per core and apart from the pools that encode. Work is started
// through an AnalysisTasks group, which waits for every task it started
// before it goes, so a task never outlives the run that started it.

#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <type_traits>

namespace quillmark {

// Threads of the analysis pool (the machine's cores, at least 2).
int analysisWorkerCount();

class AnalysisTasks {
  public:
    AnalysisTasks() = default;
    ~AnalysisTasks();
    AnalysisTasks(const AnalysisTasks&) = delete;
    AnalysisTasks& operator=(const AnalysisTasks&) = delete;

    // Runs `work` on the analysis pool; its result or exception arrives
    // through the future.
    template <class Work>
    std::future<std::invoke_result_t<Work>> start(Work work) {
        using Result = std::invoke_result_t<Work>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
        std::future<Result> result = task->get_future();
        begin([task] { (*task)(); });
        return result;
    }

    // Waits until every task started so far has run.
    void waitForAll();

  private:
    void begin(std::function<void()> work);

    std::mutex lock_;
    std::condition_variable idle_;
    int running_ = 0;
};

} // namespace quillmark
