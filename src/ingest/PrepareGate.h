#pragma once

// One preparation per master state: the first caller for a key starts the
// work on a worker the gate owns; every later caller waits for that same
// work. A success is remembered for the rest of the process; a failure is
// forgotten, so the next call starts again. The work runs only while someone
// waits for it: when the last waiter has left, the gate asks the work to
// stop, and a new caller of that key first lets the stopping work end. Every
// report of the work reaches each caller still waiting, and none after that
// caller has left. The gate's destructor stops every work and joins it.

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "ingest/PreparationStage.h"

namespace quillmark {

class PrepareGate {
  public:
    using Progress = std::function<void(const PreparationStage&, double)>;
    // Runs on the gate's worker; `stop` is the gate's own, requested when no
    // one waits any more; `progress` reaches every waiting caller.
    using Operation = std::function<std::filesystem::path(std::stop_token stop, const Progress& progress)>;

    PrepareGate() = default;
    ~PrepareGate();
    PrepareGate(const PrepareGate&) = delete;
    PrepareGate& operator=(const PrepareGate&) = delete;

    // The gate of the process.
    static PrepareGate& shared();

    // The operation's path, or its error rethrown; Cancelled when `stop` is
    // requested while waiting. `progress` is called on the worker, never
    // after this returns.
    std::filesystem::path prepare(const std::string& key, Operation operation, Progress progress = {},
                                  std::stop_token stop = {});

    // Asks every running work to stop and joins its worker. Later calls start afresh.
    void stopAll();

  private:
    struct Listener;
    struct Flight;

    void run(Flight& flight, const Operation& operation, std::stop_token stop);
    void relay(Flight& flight, const PreparationStage& stage, double fraction);
    void leave(const std::shared_ptr<Flight>& flight, const std::shared_ptr<Listener>& listener);
    void joinEnded();

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::map<std::string, std::shared_ptr<Flight>> flights_;
    std::vector<std::shared_ptr<Flight>> ended_; // forgotten flights whose workers are still to be joined
};

} // namespace quillmark
