#pragma once

// MPEG audio frame headers (ISO/IEC 11172-3, 13818-3 and MPEG-2.5), MPEG-4
// descriptors (ISO/IEC 14496-1) in "esds" atoms, and the rules that name the codec
// of a sound track from them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ingest/FormatDescription.h"
#include "ingest/MovieAudio.h"

namespace quillmark::MovieAudioRepair {

struct Descriptor {
    std::uint8_t tag = 0;
    std::vector<std::uint8_t> payload;
    bool operator==(const Descriptor&) const = default;
};

struct MPEGHeader {
    int layer = 0; // 1, 2 or 3
    double sampleRate = 0;
    int channels = 0; // 1 or 2
    std::string name; // e.g. "MPEG-1 Layer III"
    bool operator==(const MPEGHeader&) const = default;
};

// What the first sound sample entry of a track says.
struct SoundEntry {
    std::string format; // four-character code; empty without an entry
    double sampleRate = 0;
    std::int64_t channels = 0;
    std::optional<int> objectType; // object type indication of the "esds" descriptor
    std::vector<std::uint8_t> decoderSpecificInfo;
    std::vector<std::uint8_t> esdsBody; // "esds" payload after version and flags
    bool operator==(const SoundEntry&) const = default;
};

std::vector<Descriptor> descriptors(std::span<const std::uint8_t> bytes);

// Fills objectType, decoderSpecificInfo and esdsBody of `entry` from the payload
// [payloadStart, payloadEnd) of an "esds" atom inside `data`.
void parseESDS(std::size_t payloadStart, std::size_t payloadEnd, std::span<const std::uint8_t> data,
               SoundEntry& entry);

// The first MPEG audio frame header within the first 8 bytes.
std::optional<MPEGHeader> mpegHeader(std::span<const std::uint8_t> bytes);

// Audio object type of an MPEG-4 audio decoder configuration (ISO/IEC 14496-3),
// escaped types from 32 on included; none when empty or when the escape is cut off.
std::optional<int> audioObjectType(std::span<const std::uint8_t> decoderSpecificInfo);

std::pair<MovieAudioKind, std::string> classify(const std::string& format, std::optional<int> objectType,
                                                std::span<const std::uint8_t> decoderSpecificInfo,
                                                std::span<const std::uint8_t> firstBytes);

// 2048 for SBR (5) and PS (29) configurations, else 1024.
int aacFramesPerPacket(std::span<const std::uint8_t> decoderSpecificInfo);

// A bare decoder configuration wrapped into an elementary stream descriptor.
std::vector<std::uint8_t> esdsCookie(std::span<const std::uint8_t> cookie);

// AAC description of a track for the repair's decoder; none without a cookie.
std::optional<AudioFormatDescription> aacFormat(const MovieAudioTrack& track);

} // namespace quillmark::MovieAudioRepair
