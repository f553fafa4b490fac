#pragma once

// How the captions of a vertical are drawn. The stored text of each case is
// also its display title and its identity.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/RawValues.h"

namespace quillmark {

enum class CaptionStyle { clean, block, karaoke, poster, whisper };

template <> struct RawValueTable<CaptionStyle> {
    static constexpr std::array entries{
        std::pair{CaptionStyle::clean, std::string_view{"Clean"}},
        std::pair{CaptionStyle::block, std::string_view{"Block"}},
        std::pair{CaptionStyle::karaoke, std::string_view{"Karaoke"}},
        std::pair{CaptionStyle::poster, std::string_view{"Poster"}},
        std::pair{CaptionStyle::whisper, std::string_view{"Whisper"}},
    };
};

// Display title (the stored text).
constexpr std::string_view title(CaptionStyle style) {
    return rawValue(style);
}

// The style in words, as the one-line recipe summary says it.
constexpr std::string_view summaryWords(CaptionStyle style) {
    switch (style) {
    case CaptionStyle::clean:
        return "plain lyrics";
    case CaptionStyle::block:
        return "boxed lyrics";
    case CaptionStyle::karaoke:
        return "word-by-word lyrics";
    case CaptionStyle::poster:
        return "big stacked lyrics";
    case CaptionStyle::whisper:
        return "small quiet lyrics";
    }
    return {};
}

} // namespace quillmark
