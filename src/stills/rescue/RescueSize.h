#pragma once

// Output size asked of the image-edit service for a Rescue. The stored text
// is the size the request carries.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/RawValues.h"

namespace quillmark {

enum class RescueSize { hd, uhd };

template <> struct RawValueTable<RescueSize> {
    static constexpr std::array entries{
        std::pair{RescueSize::hd, std::string_view{"2048x1152"}},
        std::pair{RescueSize::uhd, std::string_view{"3840x2160"}},
    };
};

} // namespace quillmark
