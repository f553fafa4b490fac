#pragma once

// The encoding side of the still pass: for each coming still, on a pool of
// worker threads, its picture from the best source (the master's one decoder
// taken in list order), its upscale, and every unit's file cropped, resized,
// marked and encoded in memory. The export thread takes the results in list
// order and only writes, records and reports them. The stills prepared ahead
// are bounded in bytes as well as in number; work past the end of the export
// is dropped.

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "export/clips/PackFileHelpers.h"
#include "export/pack/PackExportRun.h"
#include "export/pack/PackStillPass.h"
#include "export/pack/PackStillSource.h"
#include "platform/foundation/OrderedWorkers.h"

namespace quillmark::MediaExporter {

struct PreparedStill {
    // The still as its units read it; its picture is kept only when a print
    // sheet needs it later.
    PackStill still;
    bool found = false;                        // a source gave a picture
    bool abandoned = false;                    // left unfinished because the export ended
    std::optional<std::string> upscaleFailure; // the upscaler's error, when it failed
    PreparedImage stillFile;
    std::optional<PreparedImage> creative;  // none: no creative version to write
    std::optional<PreparedImage> proof;     // with proofs on
    std::vector<PreparedImage> socialSizes; // in run.stillSocialFormats order
};

// How many stills may be given out and not yet taken (being made or waiting
// for the writer) when one still takes `stillBytes`: as many as fit in the
// pass's memory budget, between one and two per worker. With nothing known
// (0 bytes), one per worker.
std::size_t preparedStillsAhead(std::size_t stillBytes, std::size_t workers);

// What making one still of a `width` × `height` master takes at its peak,
// upscaled or not; 0 when the size is unknown.
std::size_t stillWorkingBytes(int width, int height, bool upscaled);

class PreparedStills {
  public:
    // For run.stills, with the export's one generator on the readable master;
    // both must outlive this. The run's shared lists and counters are never
    // read here, so the export thread may change them meanwhile.
    PreparedStills(const PackExportRun& run, FrameGenerator& frames);
    // Drops the stills not started; the ones being prepared stop at their next step.
    ~PreparedStills();
    PreparedStills(const PreparedStills&) = delete;
    PreparedStills& operator=(const PreparedStills&) = delete;

    // Still `index`, waiting for it; asked for in list order, each once.
    PreparedStill take(std::size_t index);

  private:
    PreparedStill prepare(std::size_t index);
    bool ended() const;

    const PackExportRun& run_;
    StillSources sources_;
    std::size_t workerCount_;
    std::size_t submitted_ = 0;
    // What one still takes: estimated from the master's size until the
    // workers have measured what their stills hold (the picture after any
    // upscale and every encoded file).
    std::size_t estimatedStillBytes_;
    std::atomic<std::size_t> largestStillBytes_ = 0;
    std::atomic<bool> ended_ = false;
    OrderedWorkers<PreparedStill> workers_; // last, so its jobs end first
};

} // namespace quillmark::MediaExporter
