#pragma once

// Format descriptions for the MP4 writer inputs of a Matroska remux, built from
// the track records: H.264 (avcC), HEVC (hvcC), ProRes, AV1 (av1C) and AAC audio.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ingest/FormatDescription.h"
#include "ingest/MatroskaTrack.h"
#include "ingest/NalUnits.h"

namespace quillmark {

// None for VP8, VP9 and other pictures (those are re-encoded) and for missing or
// unreadable codec configuration.
std::optional<VideoFormatDescription> videoFormat(const MatroskaTrack& track);
// For an "A_AAC" track; none for any other codec.
std::optional<AudioFormatDescription> audioFormat(const MatroskaTrack& track);

std::optional<VideoFormatDescription> makeVideoFormat(const NalUnitList& parameterSets, int nalLengthSize,
                                                      bool hevc);
std::optional<VideoFormatDescription> avcFormat(std::span<const std::uint8_t> codecPrivate, int lengthSize);
std::optional<VideoFormatDescription> hevcFormat(std::span<const std::uint8_t> codecPrivate, int lengthSize);
std::optional<VideoFormatDescription> proResFormat(std::span<const std::uint8_t> codecPrivate,
                                                   std::int32_t width, std::int32_t height);
std::optional<VideoFormatDescription> av1Format(std::span<const std::uint8_t> codecPrivate,
                                                std::int32_t width, std::int32_t height);

// An AudioSpecificConfig of 3 bytes or more cut after its last non-zero byte,
// never below 2 bytes.
std::vector<std::uint8_t> trimmedAudioConfig(std::span<const std::uint8_t> config);
// AAC description with the track's rate and channels (44100 Hz and 1 channel when unknown).
std::optional<AudioFormatDescription> aacFormat(const MatroskaTrack& track,
                                                std::span<const std::uint8_t> magicCookie);

} // namespace quillmark
