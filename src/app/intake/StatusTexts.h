#pragma once

// Status-line notices of the master hand-off and the lyric audio check (the
// model marks them with their StatusNotice when it shows them).

#include <string_view>

namespace quillmark {

inline constexpr std::string_view noAudioNotice =
    "This file has no audio Quillmark can hear, so lyrics cannot be transcribed.";
inline constexpr std::string_view fourKUpscaleNotice =
    "2× upscale stays off on a 4K master until you turn it on.";

} // namespace quillmark
