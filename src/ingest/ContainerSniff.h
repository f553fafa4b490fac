#pragma once

// Facts read from the first bytes of a file without any media library: whether it
// is Matroska/WebM, its codec identifier, its duration and an AV1 mark.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace quillmark {

struct ContainerSniff {
    bool isMatroska = false;
    std::string codecID;        // first CodecID met, else a "V_VP9"/"V_VP8"/"V_AV1" found in the bytes
    double durationSeconds = 0; // segment duration, 0 when unknown
    bool hasAV1Marker = false;  // the bytes "av01" occur

    bool operator==(const ContainerSniff&) const = default;
};

// Never fails: unreadable structure yields fewer facts.
ContainerSniff sniffContainer(std::span<const std::uint8_t> bytes);

inline constexpr std::size_t sniffByteCount = 1048576;

// Sniff of the first mebibyte of a file, read in one read; a file that cannot be
// opened gives the empty sniff.
ContainerSniff sniffFirstMebibyte(const std::filesystem::path& file);

} // namespace quillmark
