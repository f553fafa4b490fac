#pragma once

// Whether one audio stream of a file decodes at all.

#include <filesystem>

namespace quillmark::media {

// True when the stream at `streamIndex` decodes to at least one frame of
// sound; false when the file, the stream or its decoder cannot be opened or
// nothing decodes. Never throws.
bool decodesAudioFrame(const std::filesystem::path& path, int streamIndex);

} // namespace quillmark::media
