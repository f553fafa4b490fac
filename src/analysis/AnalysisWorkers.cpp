/*
 * One process-wide pool, sized once to analysisWorkerCount, runs the tasks each AnalysisTasks
 * group starts; a group counts its running tasks under its mutex, and its destructor blocks until
 * that count is zero.
 */
#include "analysis/AnalysisWorkers.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include <QThreadPool>

namespace quillmark {

namespace {

QThreadPool& analysisPool() {
    static QThreadPool pool;
    static std::once_flag sized;
    std::call_once(sized, [] { pool.setMaxThreadCount(analysisWorkerCount()); });
    return pool;
}

} // namespace

int analysisWorkerCount() {
    // hardware_concurrency may report 0, so the count never drops below 2.
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 2);
}

AnalysisTasks::~AnalysisTasks() {
    waitForAll();
}

void AnalysisTasks::waitForAll() {
    std::unique_lock guard(lock_);
    idle_.wait(guard, [this] { return running_ == 0; });
}

void AnalysisTasks::begin(std::function<void()> work) {
    {
        std::lock_guard guard(lock_);
        // The count rises before queueing, so waitForAll cannot see zero for a task that has not
        // yet run.
        ++running_;
    }
    analysisPool().start([this, work = std::move(work)] {
        work(); // a packaged task keeps its exception for the future
        std::lock_guard guard(lock_);
        if (--running_ == 0)
            idle_.notify_all();
    });
}

} // namespace quillmark
