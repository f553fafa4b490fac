#pragma once

// The colour treatment of a vertical. The stored text of each case is also
// its display title and its identity.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/RawValues.h"

namespace quillmark {

enum class SocialLook { natural, contrast, film, night, wash };

template <> struct RawValueTable<SocialLook> {
    static constexpr std::array entries{
        std::pair{SocialLook::natural, std::string_view{"Natural"}},
        std::pair{SocialLook::contrast, std::string_view{"Contrast"}},
        std::pair{SocialLook::film, std::string_view{"Film"}},
        std::pair{SocialLook::night, std::string_view{"Night"}},
        std::pair{SocialLook::wash, std::string_view{"Wash"}},
    };
};

// Display title (the stored text).
constexpr std::string_view title(SocialLook look) {
    return rawValue(look);
}

// The look in words, as the one-line recipe summary says it.
constexpr std::string_view summaryWords(SocialLook look) {
    switch (look) {
    case SocialLook::natural:
        return "no color grade";
    case SocialLook::contrast:
        return "punchier color";
    case SocialLook::film:
        return "warm film grade";
    case SocialLook::night:
        return "cool dark grade";
    case SocialLook::wash:
        return "faded grade";
    }
    return {};
}

} // namespace quillmark
