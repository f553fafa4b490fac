#pragma once

// The display size of a finished clip, read cheaply: checking a few candidate
// files from their movie header costs a small read each, where the full probe
// decodes their first pictures.

#include <filesystem>
#include <optional>

#include "stills/pictures/VideoSizeTable.h"

namespace quillmark {

// The size from the movie header; none when the file has no readable movie
// header, no video track, or a side below 2.
std::optional<StillPixels::VideoDisplaySize> headerVideoSize(const std::filesystem::path& file);

// The header's size, else what the media stack measures (other containers,
// headers that do not state a size); none when neither gives one.
std::optional<StillPixels::VideoDisplaySize> clipDisplaySize(const std::filesystem::path& file);

} // namespace quillmark
