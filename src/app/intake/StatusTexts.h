#pragma once

// Status-line notices of the master hand-off and the lyric audio check (the
// model marks them with their StatusNotice when it shows them).

#include <string_view>

#include "analysis/audio/ProgressTexts.h"

namespace quillmark {

// The audio analysis's own sentence for a file without audible sound.
inline constexpr std::string_view noAudioNotice = AudioProgressTexts::noAudio;
inline constexpr std::string_view fourKUpscaleNotice =
    "2× upscale stays off on a 4K master until you turn it on.";

} // namespace quillmark
