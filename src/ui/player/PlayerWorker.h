#pragma once

// One worker thread for a player's background jobs, started on the first
// job and joined when the worker goes. Jobs run one at a time in the order
// given; with `replaceWaiting` a new job takes the place of one still
// waiting, so a busy worker drops what it has not started (frames, where
// only the newest counts).

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace quillmark {

class PlayerWorker {
  public:
    using Job = std::function<void(std::stop_token)>;

    explicit PlayerWorker(bool replaceWaiting = false);
    // Stops the running job through its token, drops the waiting ones and
    // joins the thread.
    ~PlayerWorker();
    PlayerWorker(const PlayerWorker&) = delete;
    PlayerWorker& operator=(const PlayerWorker&) = delete;

    // Queues `job`; it sees `stop` (and the worker's own end) through the
    // token it is handed.
    void submit(Job job, std::stop_token stop = {});

  private:
    struct Waiting {
        Job job;
        std::stop_token stop;
    };

    void run(std::stop_token workerStop);

    const bool replaceWaiting_;
    std::mutex mutex_;
    std::condition_variable_any ready_;
    std::deque<Waiting> waiting_;
    std::jthread thread_;
};

} // namespace quillmark
