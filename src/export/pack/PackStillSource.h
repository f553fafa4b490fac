#pragma once

// The picture of each still for the content pack, from the cheapest good
// source: a saved full-resolution still, a frame of the master, a fresh grab
// of the master, and last the still's creative upscale file. The pictures of
// the coming stills are found on worker threads while the export thread
// writes the current one; the master's one decoder is used by one still at a
// time, in list order, so its grabs only ever go forward and it stays open
// from one still to the next. A still holds the decoder only while its frame
// decodes; the frame becomes a picture after the next still has taken over.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

#include <QImage>

#include "export/clips/PackFileHelpers.h"
#include "export/pack/PackExportRun.h"
#include "model/CandidateFrame.h"

namespace quillmark::MediaExporter {

struct StillSource {
    QImage picture;
    double sourceTime = 0;       // the time the picture shows, at 1/600 s unless the master said
    bool savedPicture = false;   // a picture already saved for the still
    bool rescuedPicture = false; // the still's creative upscale file
    // The master was read for the still and gave no picture. A saved full
    // still taken first, by design, leaves this false.
    bool masterFrameFailed = false;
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
    // preview-sized picture never counts). Called from any thread, once for
    // each still, and for every still either this or pass(): a still waits
    // for the decoder until every still before it has had its turn, so calls
    // must start in list order. Frames taken from the master that are full
    // resolution are kept as the still's saved full still for later exports.
    std::optional<StillSource> find(std::size_t index);
    // Gives up still `index`'s turn at the decoder without finding its picture.
    void pass(std::size_t index);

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

    const PackExportRun& run_;
    FrameGenerator& frames_;
    std::mutex mutex_;
    std::condition_variable turnChanged_;
    std::size_t turn_ = 0; // the still whose turn it is at the decoder; guarded by mutex_
};

} // namespace quillmark::MediaExporter
