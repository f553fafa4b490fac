#pragma once

// Pictures of a movie's first video stream at given times, upright (the
// stream's rotation matrix applied) and at most a requested size. One decoder
// stays open for the grabber's life: a time ahead of the last picture is
// reached by decoding forward (or by a seek when a key frame lies between),
// a time behind it by a seek. Only the picture handed out is converted, and
// it is scaled while it is converted, so a grab costs a decode plus one small
// conversion. Pictures passed over are never kept.

#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>

#include "platform/media/HeldPicture.h"
#include "platform/media/VideoFrameReader.h"

namespace quillmark::media {

struct FrameGrabOptions {
    // Largest picture handed out, upright; a side of 2 or less means no limit
    // on either side. The picture keeps its aspect and is never enlarged.
    int maxWidth = 0;
    int maxHeight = 0;
    // Slack allowed around a requested time, in seconds: a picture held from
    // the previous grab that lies this close is handed out again rather than
    // seeking back for the exact one.
    double toleranceBefore = 0;
    double toleranceAfter = 0;
};

class FrameGrabber {
  public:
    // Opens the file and the decoder of its first video stream; throws
    // MediaError (a file without a picture stream among them).
    FrameGrabber(const std::filesystem::path& path, FrameGrabOptions options = {}, std::stop_token stop = {});
    ~FrameGrabber();
    FrameGrabber(const FrameGrabber&) = delete;
    FrameGrabber& operator=(const FrameGrabber&) = delete;

    // Size of the whole picture, upright.
    int displayWidth() const;
    int displayHeight() const;

    // The picture shown at `seconds` (negative times read as 0): the last
    // picture that starts at or before it, or the stream's last picture for
    // a time past the end; its `seconds` is that picture's own time. None
    // when the stream holds no picture. Throws MediaError when decoding
    // fails, Cancelled when the stop token was requested.
    std::optional<BgraPicture> grab(double seconds);
    // The same with another size limit for this one picture (0, 0: full size).
    // A picture handed out moments ago is served again without decoding.
    std::optional<BgraPicture> grab(double seconds, int maxWidth, int maxHeight);

    // The picture grab(seconds) hands out, kept unconverted for conversion
    // later on any thread (it also counts as handed out moments ago).
    std::optional<HeldPicture> hold(double seconds);

    // The first picture that starts at or after `seconds` less half a
    // millisecond, else the last picture of the stream; for decoders of
    // record that want the frame "at or just after" a time.
    std::optional<BgraPicture> grabAtOrAfter(double seconds, int maxWidth = 0, int maxHeight = 0);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The size a `width` × `height` picture is handed out at inside a box of
// `maxWidth` × `maxHeight` (no box when a side is 2 or less): aspect kept,
// never enlarged, each side at least 1.
struct GrabSize {
    int width = 0;
    int height = 0;
    bool operator==(const GrabSize&) const = default;
};
GrabSize fittedGrabSize(int width, int height, int maxWidth, int maxHeight);

} // namespace quillmark::media
