#pragma once

// The four presets a content pack is built to, with the rules that depend on
// the preset alone.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/SocialFormat.h"
#include "platform/foundation/RawValues.h"

namespace quillmark {

// The raw value is also the display title.
enum class PackPreset { full, press, social, wedding };

template <> struct RawValueTable<PackPreset> {
    static constexpr std::array entries{
        std::pair{PackPreset::full, std::string_view{"Full Release Pack"}},
        std::pair{PackPreset::press, std::string_view{"Press Kit"}},
        std::pair{PackPreset::social, std::string_view{"Social Rollout"}},
        std::pair{PackPreset::wedding, std::string_view{"Wedding Gallery"}},
    };
};

std::string_view title(PackPreset preset);

// One sentence about the preset and its default counts, without a full stop.
std::string blurb(PackPreset preset);

// Shortest and longest length of one motion clip, in seconds.
struct ClipSecondsRange {
    double minimum = 0.0;
    double maximum = 0.0;
    bool operator==(const ClipSecondsRange&) const = default;
};

ClipSecondsRange clipSecondsRange(PackPreset preset);

// Social sizes switched on when the preset is applied to the export options.
const std::vector<SocialFormat>& defaultSocialFormats(PackPreset preset);

// The sizes of the three music presets; also those of fresh export options.
const std::vector<SocialFormat>& releaseSocialFormats();

// The sizes of "Wedding Gallery".
const std::vector<SocialFormat>& weddingSocialFormats();

} // namespace quillmark
