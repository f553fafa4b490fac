#pragma once

// Whether a file has a track the player can sound: yes, no, or unknown when
// its tracks cannot be read.

#include <filesystem>
#include <optional>
#include <stop_token>

#include "platform/media/AssetProbe.h"

namespace quillmark {

// No audio track: no. Otherwise yes at the first playable track; tracks that
// are all unplayable: no.
std::optional<bool> hasAudibleTrack(const media::AssetInfo& asset);

// Reads the file's tracks (on a worker: it opens the file); unknown when the
// media stack cannot read them or `stop` ends the read. Throws the media
// stack's error when the file cannot be opened at all.
std::optional<bool> probeAudibleTrack(const std::filesystem::path& file, std::stop_token stop);

} // namespace quillmark
