#pragma once

// How long a Share folder's gallery page stays open.

#include <array>
#include <chrono>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/foundation/RawValues.h"

namespace quillmark {

enum class ShareExpiry { hours24, days7, days30, never };

template <> struct RawValueTable<ShareExpiry> {
    static constexpr std::array entries{
        std::pair{ShareExpiry::hours24, std::string_view{"hours24"}},
        std::pair{ShareExpiry::days7, std::string_view{"days7"}},
        std::pair{ShareExpiry::days30, std::string_view{"days30"}},
        std::pair{ShareExpiry::never, std::string_view{"never"}},
    };
};

// "24 hours", "7 days", "30 days", "Never".
std::string_view label(ShareExpiry expiry);

// How long the page stays open; none for `never`.
std::optional<std::chrono::seconds> interval(ShareExpiry expiry);

} // namespace quillmark
