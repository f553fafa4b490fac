#pragma once

// The composer's last step: a silent video and a stretch of sound become one
// MP4. The picture packets are copied as they are; the sound is decoded over
// its range and encoded to AAC.

#include <filesystem>
#include <stop_token>

namespace quillmark::SocialComposer {

// Writes `to` from the picture of `video` and the first sound track of
// `audio` from max(start, 0) for max(duration, 0.2) seconds, placed at time
// zero. A file without sound gives a silent copy. Throws
// SocialComposerError::cannotWrite when `video` has no picture, MediaError
// when a file cannot be read or written, Cancelled when `stop` is requested;
// a half-written destination is removed.
void mux(const std::filesystem::path& video, const std::filesystem::path& audio, double start,
         double duration, const std::filesystem::path& to, std::stop_token stop = {});

} // namespace quillmark::SocialComposer
