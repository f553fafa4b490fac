#pragma once

// Writes an animated GIF that loops for ever. Every frame gets its own
// palette of up to 256 colours; frames are made and quantised on worker
// threads while the caller keeps handing them over in order, and they are
// written in that order.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <QImage>

namespace quillmark::image {

// A giflib failure, with giflib's own text.
class GifError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class GifEncoder {
  public:
    // Creates the file; throws GifError when it cannot be created. At most
    // `parallelFrames` frames are made at the same time (0: one per core).
    explicit GifEncoder(const std::filesystem::path& path, int delayCentiseconds = 10,
                        std::size_t parallelFrames = 0);
    // An encoder that was not finished removes its unfinished file.
    ~GifEncoder();
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    // Queues the next frame: `makeFrame` runs on a worker and returns the
    // picture, or a null image to leave the frame out. Frames whose work is
    // done are written meanwhile; waits while too many are under way. Every
    // frame takes the size of the first one written. Throws GifError, or
    // what a `makeFrame` threw.
    void add(std::function<QImage()> makeFrame);

    // Waits for every queued frame, writes them and closes the file. Throws
    // GifError when no frame was written or giflib fails.
    void finish();

    // Frames written so far.
    int writtenFrames() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace quillmark::image
