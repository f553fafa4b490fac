#pragma once

// Describes the first sound track of an MP4/MOV movie atom: codec, rate,
// channels, where every audio sample lies, the edit list's lead-in and the AAC
// decoder configuration. Never fails and never changes the file.

#include <cstdint>
#include <filesystem>
#include <span>

#include "ingest/MovieAudio.h"

namespace quillmark::MovieAudioRepair {

// Sample tables with more sizes than this are not listed.
inline constexpr std::uint64_t maxAudioSamples = 50000000;
// Samples of this size or more are left out of the list (they still take their bytes).
inline constexpr std::uint64_t maxAudioSampleBytes = 16000000;

// `moov` as returned by readMovieHeader for the file at `url`; the file is read
// only for its size and the first bytes of the first audio sample.
MovieAudioInspection inspectAudio(std::span<const std::uint8_t> moov, const std::filesystem::path& url);

} // namespace quillmark::MovieAudioRepair
