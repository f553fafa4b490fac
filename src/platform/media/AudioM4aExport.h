#pragma once

// Writes the sound of a media file (its first audio stream) as AAC into an
// MPEG-4 audio file, whole or over one stretch of time. Streams: only one
// decoded frame and one encoder frame are held at a time.

#include <filesystem>
#include <optional>
#include <stop_token>

#include "platform/media/AudioRangeReader.h"

namespace quillmark::media {

// Throws MediaError when the source cannot be read or decoded (its
// meansCannotOpen() is true for a file without sound) or the file cannot be
// written, Cancelled when `stop` was requested. A file left half-written by a
// failure is removed.
void exportAudioM4a(const std::filesystem::path& source, const std::filesystem::path& destination,
                    std::optional<AudioTimeRange> range = std::nullopt, std::stop_token stop = {});

} // namespace quillmark::media
