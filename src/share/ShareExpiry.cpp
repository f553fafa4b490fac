/*
 * Gives each ShareExpiry a display label and a duration; never breaks out of each switch to the
 * final return.
 */
#include "share/ShareExpiry.h"

namespace quillmark {

std::string_view label(ShareExpiry expiry) {
    switch (expiry) {
    case ShareExpiry::hours24:
        return "24 hours";
    case ShareExpiry::days7:
        return "7 days";
    case ShareExpiry::days30:
        return "30 days";
    case ShareExpiry::never:
        break;
    }
    return "Never";
}

std::optional<std::chrono::seconds> interval(ShareExpiry expiry) {
    using namespace std::chrono_literals;
    switch (expiry) {
    case ShareExpiry::hours24:
        // 24 × 3600 = 86,400 seconds; the next two values are 7 and 30 times that.
        return 86'400s;
    case ShareExpiry::days7:
        return 604'800s;
    case ShareExpiry::days30:
        return 2'592'000s;
    case ShareExpiry::never:
        break;
    }
    return std::nullopt;
}

} // namespace quillmark
