#pragma once

// Status-line sentences that the master hand-off and the lyric audio check
// both look for.

#include <string_view>

namespace quillmark {

inline constexpr std::string_view noAudioNotice =
    "This file has no audio Quillmark can hear, so lyrics cannot be transcribed.";
inline constexpr std::string_view fourKUpscaleNotice =
    "2× upscale stays off on a 4K master until you turn it on.";

// The sentences of a master's audio repair, which win over the no-audio notice.
bool isAudioRepairText(std::string_view text);

} // namespace quillmark
