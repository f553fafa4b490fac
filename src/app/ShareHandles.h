#pragma once

// What the application model holds of the Share folder and its loopback
// preview server. The share subsystem builds the server; the model only
// keeps at most one and stops it at quit.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/RawValues.h"
#include "share/SharePreviewServer.h"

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

struct ShareOptions {
    std::string passcode;
    ShareExpiry expiry = ShareExpiry::never;

    bool operator==(const ShareOptions&) const = default;
};

} // namespace quillmark
