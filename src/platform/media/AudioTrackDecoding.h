#pragma once

// Whether one audio stream of a file decodes at all.

#include <filesystem>
#include <stop_token>

namespace quillmark::media {

// True when the stream at `streamIndex` decodes to at least one frame of
// sound; false when the file, the stream or its decoder cannot be opened or
// nothing decodes. Throws Cancelled, and only that, when `stop` ends the read.
bool decodesAudioFrame(const std::filesystem::path& path, int streamIndex, std::stop_token stop = {});

} // namespace quillmark::media
