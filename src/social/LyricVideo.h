#pragma once

// Burns the lyric into a copy of one motion clip at the clip's own shape:
// every frame redrawn at 24 frames a second with the line sung at that moment
// across the lower part, and the clip's own sound muxed back in.

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>

#include "model/CaptionFont.h"

namespace quillmark::SocialComposer {

// What a lyric clip shows: the cleaned line sung at a master time (empty
// when none is near), and the cleaned line shown when that is empty.
struct LyricCaptions {
    std::function<std::string(double masterSeconds)> lineAt;
    std::string fallback;
};

struct OutputSize {
    int width = 0;
    int height = 0;
    bool operator==(const OutputSize&) const = default;
};

// The display size (each side at least 2) scaled so that the longer side is
// at most 1920, rounded, each odd side made even by dropping 1.
OutputSize lyricOutputSize(int displayWidth, int displayHeight);

// Writes `destination` (replacing an earlier file) from `clip`, which starts
// at `start` in the master and lasts `duration` seconds (at least 0.2 s of
// frames and sound). The silent picture goes through a hidden
// ".<name>-lyric-video.mp4" beside the destination, removed on every exit.
// Throws SocialComposerError::cannotWrite when the clip has no picture or the
// writer cannot be made, MediaError for read, encoder and muxer failures,
// Cancelled when `stop` is requested.
void writeLyricVideo(const std::filesystem::path& clip, const LyricCaptions& captions, CaptionFont font,
                     const std::filesystem::path& destination, double start, double duration,
                     std::stop_token stop = {});

} // namespace quillmark::SocialComposer
