#pragma once

// A pack pass whose units are written a few at a time on worker threads
// while everything the run keeps (its files, records, reports and counters)
// is still done on the export thread, unit by unit in the pass's order.
// A unit's writer leaves cores idle in its single-threaded stretches
// (decoding, palettes, muxing); a second or third unit fills them.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stop_token>
#include <thread>

#include "platform/foundation/OrderedWorkers.h"

namespace quillmark::MediaExporter {

// Units of a clip pass written side by side: a third of the cores, between
// one and three, since every writer already spreads its encoding over all
// of them.
inline std::size_t packClipWorkerCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores / 3, 1, 3);
}

// Runs `write(index, stop)` for every index below `count` on `workers`
// threads and hands each result to `keep(index, result)` on the calling
// thread, in index order; a unit waits for its result to be kept before more
// than one unit beyond the workers is given out. `stop` is the run's: it and
// any exception leaving this function (from a unit or from `keep`) stop the
// token the writers hold, and no writer runs any more once this returns.
template <class Result>
void writeSideBySide(std::size_t count, std::size_t workers, std::stop_token stop,
                     const std::function<Result(std::size_t index, std::stop_token stop)>& write,
                     const std::function<void(std::size_t index, Result result)>& keep) {
    std::stop_source writers;
    const std::stop_callback forward(stop, [&writers] { writers.request_stop(); });
    OrderedWorkers<Result> pool(workers);
    // Declared after the pool, so the stop reaches its running units before
    // the pool waits for them.
    struct StopOnExit {
        std::stop_source& source;
        ~StopOnExit() { source.request_stop(); }
    } const stopOnExit{writers};

    const std::size_t ahead = pool.workerCount() + 1;
    std::size_t given = 0;
    for (std::size_t index = 0; index < count; ++index) {
        for (; given < count && pool.pending() < ahead; ++given)
            pool.submit([&write, given, token = writers.get_token()] { return write(given, token); });
        keep(index, pool.takeNext());
    }
}

} // namespace quillmark::MediaExporter
