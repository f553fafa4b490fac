#pragma once

// The eight review tabs of the main window, in the order of the section
// control's segments, and their titles, which depend on the pack preset.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/PackPreset.h"
#include "platform/foundation/RawValues.h"

namespace quillmark {

enum class ReviewSection { moments, hero, social, motion, lyrics, audio, timeline, batch };

template <> struct RawValueTable<ReviewSection> {
    static constexpr std::array entries{
        std::pair{ReviewSection::moments, std::string_view{"moments"}},
        std::pair{ReviewSection::hero, std::string_view{"hero"}},
        std::pair{ReviewSection::social, std::string_view{"social"}},
        std::pair{ReviewSection::motion, std::string_view{"motion"}},
        std::pair{ReviewSection::lyrics, std::string_view{"lyrics"}},
        std::pair{ReviewSection::audio, std::string_view{"audio"}},
        std::pair{ReviewSection::timeline, std::string_view{"timeline"}},
        std::pair{ReviewSection::batch, std::string_view{"batch"}},
    };
};

inline constexpr std::size_t reviewSectionCount = RawValueTable<ReviewSection>::entries.size();

// The position of the tab among the segments.
std::size_t reviewSectionIndex(ReviewSection section);

// The titles of every tab, in segment order: a wedding project reads
// "Gallery", "Vows" and "Stories" where the other presets read "Stills",
// "Lyrics" and "Batch".
std::vector<std::string> reviewSectionTitles(PackPreset preset);

} // namespace quillmark
