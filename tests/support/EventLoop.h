#pragma once

#include <chrono>
#include <functional>

namespace quillmark::test {

// Runs the main thread's event loop until `done` holds or `limit` passes;
// returns whether `done` held. Queued calls from workers run meanwhile.
bool runEventsUntil(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(10));

// Delivers every event posted to the main thread so far, so queued calls
// that should be dropped get their chance to (wrongly) run.
void runPendingEvents();

// Runs the event loop for `duration`, so queued calls that should be
// dropped get their chance to (wrongly) run.
void runEventsFor(std::chrono::milliseconds duration);

} // namespace quillmark::test
