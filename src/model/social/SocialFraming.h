#pragma once

// How the landscape picture is framed in a 9:16 vertical. The stored text of
// each case is also its display title and its identity.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/RawValues.h"

namespace quillmark {

enum class SocialFraming { story, closeup, wide, center };

template <> struct RawValueTable<SocialFraming> {
    static constexpr std::array entries{
        std::pair{SocialFraming::story, std::string_view{"Story"}},
        std::pair{SocialFraming::closeup, std::string_view{"Close-up"}},
        std::pair{SocialFraming::wide, std::string_view{"Wide"}},
        std::pair{SocialFraming::center, std::string_view{"Center"}},
    };
};

// Display title (the stored text).
constexpr std::string_view title(SocialFraming framing) {
    return rawValue(framing);
}

} // namespace quillmark
