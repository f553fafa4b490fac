#pragma once

// The watchdog of the own clip writer: a write that hands nothing to the
// encoder for `limit` is stopped and reported, so a stalled read or encoder
// never holds its worker for good. The limit runs on an injectable clock.

#include <functional>
#include <stop_token>

#include "platform/foundation/Clock.h"

namespace quillmark::MediaExporter {

// The write, given the stop token it polls and `beat`, which it calls after
// each picture or stretch of sound it hands on.
using WatchedWrite = std::function<void(std::stop_token stop, const std::function<void()>& beat)>;

// Runs `write` on the calling thread. Throws MediaExporterError
// clipExportFailed "The clip writer stopped." when `limit` passed on `clock`
// without a beat (whatever the write threw once it was stopped), Cancelled
// when `stop` was requested, and otherwise what the write threw.
void runWatchedWrite(const Clock& clock, Clock::Duration limit, std::stop_token stop,
                     const WatchedWrite& write);

} // namespace quillmark::MediaExporter
