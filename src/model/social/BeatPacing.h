#pragma once

// The cut rhythm a vertical's cuts are planned with. Its stored text is its
// name and identity; it has no separate display title.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/RawValues.h"

namespace quillmark {

enum class BeatPacing { smart, steady, energy };

template <> struct RawValueTable<BeatPacing> {
    static constexpr std::array entries{
        std::pair{BeatPacing::smart, std::string_view{"Smart"}},
        std::pair{BeatPacing::steady, std::string_view{"Steady"}},
        std::pair{BeatPacing::energy, std::string_view{"Energy"}},
    };
};

} // namespace quillmark
