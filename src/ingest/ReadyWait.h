#pragma once

// Blocking wait of a writer thread until a writer input takes more media data.
// The writer layer implements the two small interfaces below for its inputs.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace quillmark::MatroskaAccess {

// Ends an observation when destroyed; after that the handler is never called again.
class ReadinessObservation {
  public:
    virtual ~ReadinessObservation() = default;
};

// An input of the writer that can be full for a while.
class WriterInput {
  public:
    virtual ~WriterInput() = default;
    virtual bool isReadyForMoreMediaData() const = 0;
    // Calls `changed` with the new readiness whenever it changes, on any thread,
    // for as long as the returned observation lives.
    virtual std::unique_ptr<ReadinessObservation>
    observeReadiness(std::function<void(bool ready)> changed) = 0;
};

// The writer the input belongs to.
class WriterState {
  public:
    virtual ~WriterState() = default;
    virtual bool hasFailed() const = 0;
    // Description of the writer's error, when it has one.
    virtual std::optional<std::string> errorDescription() const = 0;
};

// Raised once by a readiness observation, read by the waiting thread.
class ReadySignal {
  public:
    void raise();
    bool isRaised();
    // Waits up to `slice` for the signal; true when it is raised.
    bool waitFor(std::chrono::milliseconds slice);

  private:
    std::mutex lock_;
    std::condition_variable raised_;
    bool signaled_ = false;
};

// The clock and the pause of the wait; tests replace both so that they never
// wait for the real time limit.
struct ReadyWaitTiming {
    std::function<std::chrono::steady_clock::time_point()> now = [] {
        return std::chrono::steady_clock::now();
    };
    // Pauses the waiting thread for one slice, returning early when the signal is raised.
    std::function<void(ReadySignal&, std::chrono::milliseconds)> pause =
        [](ReadySignal& signal, std::chrono::milliseconds slice) { signal.waitFor(slice); };
};

inline constexpr std::chrono::seconds readyWaitLimit{60};
inline constexpr std::chrono::milliseconds readyWaitSlice{50};

// Blocks until `input` is ready. Throws Failure with the conversion sentence of
// the writer's error when the writer fails ("The encoder failed." without one)
// or after 60 seconds without readiness ("The encoder stopped accepting frames.").
void waitUntilReady(WriterInput& input, const WriterState& writer, const ReadyWaitTiming& timing = {});

} // namespace quillmark::MatroskaAccess
