#pragma once

// What a writer input needs to know about the compressed media it receives:
// the codec and its configuration, without any media library's types.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quillmark {

struct VideoFormatDescription {
    std::uint32_t codecType = 0; // four-character code: 'avc1', 'hvc1', 'apcn', 'av01', …
    std::int32_t width = 0;      // even pixel size, at least 2
    std::int32_t height = 0;
    // H.264/HEVC: the parameter sets in stored order and the byte length of the
    // size in front of each NAL unit of a sample.
    std::vector<std::vector<std::uint8_t>> parameterSets;
    int nalUnitHeaderLength = 0;
    // Configuration records stored beside the sample description, e.g. "av1C".
    std::map<std::string, std::vector<std::uint8_t>> extensionAtoms;

    bool operator==(const VideoFormatDescription&) const = default;
};

struct AudioFormatDescription {
    double sampleRate = 0;      // Hz
    std::uint32_t formatID = 0; // 'aac ' for MPEG-4 AAC
    std::uint32_t formatFlags = 0;
    std::uint32_t bytesPerPacket = 0;
    std::uint32_t framesPerPacket = 0;
    std::uint32_t bytesPerFrame = 0;
    std::uint32_t channelsPerFrame = 0;
    std::uint32_t bitsPerChannel = 0;
    std::vector<std::uint8_t> magicCookie; // codec configuration, e.g. an ES descriptor

    bool operator==(const AudioFormatDescription&) const = default;
};

} // namespace quillmark
