#pragma once

// The picture of each still for the content pack, from the cheapest good
// source: a saved full-resolution still, a frame of the master, a fresh grab
// of the master, and last the still's creative upscale file. The pictures of
// the coming stills are found on worker threads while the export thread
// writes the current one; the master's one decoder is used by one still at a
// time, in list order, so its grabs only ever go forward.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

#include <QImage>

#include "export/PackExportRun.h"
#include "export/PackFileHelpers.h"
#include "model/CandidateFrame.h"
#include "platform/foundation/OrderedWorkers.h"

namespace quillmark::MediaExporter {

struct StillSource {
    QImage picture;
    double sourceTime = 0;       // the time the picture shows, at 1/600 s unless the master said
    bool savedPicture = false;   // a picture already saved for the still
    bool rescuedPicture = false; // the still's creative upscale file
};

class StillSources {
  public:
    // For run.stills; `frames` is the export's one generator on the readable
    // master, used only when the master has a video track. Both must outlive this.
    StillSources(const PackExportRun& run, FrameGenerator& frames);
    ~StillSources();
    StillSources(const StillSources&) = delete;
    StillSources& operator=(const StillSources&) = delete;

    // The picture of still `index`, or none when no source gives one (a
    // preview-sized picture never counts). Asked for in list order, each
    // once. Frames taken from the master that are full resolution are kept
    // as the still's saved full still for later exports.
    std::optional<StillSource> take(std::size_t index);

  private:
    // One still's turn at the decoder: taken in list order and passed on
    // exactly once, also when finding the still's picture fails.
    class DecoderTurn {
      public:
        DecoderTurn(StillSources& sources, std::size_t index) : sources_(sources), index_(index) {}
        ~DecoderTurn() { pass(); }
        DecoderTurn(const DecoderTurn&) = delete;
        DecoderTurn& operator=(const DecoderTurn&) = delete;
        void take();
        void pass();

      private:
        StillSources& sources_;
        std::size_t index_;
        bool taken_ = false;
        bool passed_ = false;
    };

    std::optional<StillSource> find(std::size_t index);

    const PackExportRun& run_;
    FrameGenerator& frames_;
    std::size_t lookahead_;
    std::size_t submitted_ = 0;
    std::mutex mutex_;
    std::condition_variable turnChanged_;
    std::size_t turn_ = 0; // the still whose turn it is at the decoder; guarded by mutex_
    OrderedWorkers<std::optional<StillSource>> workers_; // last, so its jobs end first
};

} // namespace quillmark::MediaExporter
