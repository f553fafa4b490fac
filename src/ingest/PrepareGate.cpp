#include "ingest/PrepareGate.h"

#include <exception>
#include <optional>
#include <thread>
#include <utility>

#include "platform/foundation/Cancelled.h"

namespace quillmark {

// One caller waiting for a flight, with the reports it still takes.
struct PrepareGate::Listener {
    Progress progress;
    bool active = true;
    int callsUnderway = 0; // reports being made to it right now, outside the lock
};

// One run of an operation for a key. The worker does not own its flight: the
// gate (its map, or the list of ended flights) keeps it until it is joined.
struct PrepareGate::Flight {
    std::string key;
    std::jthread worker;
    std::vector<std::shared_ptr<Listener>> listeners;
    bool abandoned = false; // no one waits any more; the stop was requested
    bool finished = false;
    std::optional<std::filesystem::path> value;
    std::exception_ptr error;
};

PrepareGate& PrepareGate::shared() {
    static PrepareGate gate;
    return gate;
}

PrepareGate::~PrepareGate() {
    stopAll();
}

void PrepareGate::stopAll() {
    std::vector<std::shared_ptr<Flight>> flights;
    {
        std::lock_guard lock(mutex_);
        for (auto& [key, flight] : flights_) {
            flight->abandoned = true;
            flight->worker.request_stop();
            flights.push_back(flight);
        }
        flights.insert(flights.end(), ended_.begin(), ended_.end());
        flights_.clear();
        ended_.clear();
    }
    // Every stop is requested before the first join, so the works end side by side.
    for (const auto& flight : flights)
        if (flight->worker.joinable())
            flight->worker.join();
}

void PrepareGate::joinEnded() {
    std::vector<std::shared_ptr<Flight>> ended;
    {
        std::lock_guard lock(mutex_);
        ended.swap(ended_);
    }
    // Each has set its outcome, so its worker is at its last step.
    for (const auto& flight : ended)
        if (flight->worker.joinable())
            flight->worker.join();
}

void PrepareGate::run(Flight& flight, const Operation& operation, std::stop_token stop) {
    std::optional<std::filesystem::path> value;
    std::exception_ptr error;
    try {
        value = operation(stop, [this, &flight](const PreparationStage& stage, double fraction) {
            relay(flight, stage, fraction);
        });
    } catch (...) {
        error = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    flight.value = std::move(value);
    flight.error = error;
    flight.finished = true;
    if (error) {
        // Forgotten before anyone hears of the failure, so the next call retries.
        if (auto found = flights_.find(flight.key);
            found != flights_.end() && found->second.get() == &flight) {
            ended_.push_back(found->second);
            flights_.erase(found);
        }
    }
    changed_.notify_all();
}

void PrepareGate::relay(Flight& flight, const PreparationStage& stage, double fraction) {
    std::vector<std::shared_ptr<Listener>> reached;
    {
        std::lock_guard lock(mutex_);
        for (const auto& listener : flight.listeners)
            if (listener->active && listener->progress) {
                ++listener->callsUnderway;
                reached.push_back(listener);
            }
    }
    for (const auto& listener : reached) {
        struct Done {
            PrepareGate& gate;
            Listener& listener;
            ~Done() {
                std::lock_guard lock(gate.mutex_);
                --listener.callsUnderway;
                gate.changed_.notify_all();
            }
        } done{*this, *listener};
        listener->progress(stage, fraction);
    }
}

void PrepareGate::leave(const std::shared_ptr<Flight>& flight, const std::shared_ptr<Listener>& listener) {
    std::unique_lock lock(mutex_);
    listener->active = false;
    // A report that is being made to this caller ends before the caller goes.
    changed_.wait(lock, [&] { return listener->callsUnderway == 0; });
    listener->progress = nullptr; // the caller's report goes with the caller
    std::erase(flight->listeners, listener);
    if (flight->listeners.empty() && !flight->finished && !flight->abandoned) {
        flight->abandoned = true;
        flight->worker.request_stop();
    }
}

std::filesystem::path PrepareGate::prepare(const std::string& key, Operation operation, Progress progress,
                                           std::stop_token stop) {
    joinEnded();
    auto listener = std::make_shared<Listener>();
    listener->progress = std::move(progress);
    std::shared_ptr<Flight> flight;
    {
        std::unique_lock lock(mutex_);
        while (!flight) {
            const auto found = flights_.find(key);
            if (found == flights_.end()) {
                flight = std::make_shared<Flight>();
                flight->key = key;
                flight->listeners.push_back(listener);
                // The worker holds no share of its flight, so it never ends up
                // destroying (and joining) itself; whoever lets the flight go joins it.
                flight->worker = std::jthread([this, started = flight.get(),
                                               operation = std::move(operation)](std::stop_token workStop) {
                    run(*started, operation, std::move(workStop));
                });
                flights_.emplace(key, flight);
                break;
            }
            const std::shared_ptr<Flight> existing = found->second;
            if (existing->finished && existing->value)
                return *existing->value;
            if (!existing->abandoned) {
                existing->listeners.push_back(listener);
                flight = existing;
                break;
            }
            // A stopping run of this key ends first, so two runs never write one proxy.
            if (!changed_.wait(lock, stop, [&] { return existing->finished; }))
                throw Cancelled();
        }
        if (!changed_.wait(lock, stop, [&] { return flight->finished; })) {
            lock.unlock();
            leave(flight, listener);
            throw Cancelled();
        }
    }
    leave(flight, listener);
    if (flight->error)
        std::rethrow_exception(flight->error);
    return *flight->value;
}

} // namespace quillmark
