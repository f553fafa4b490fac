#pragma once

#include <string>

#include "share/ShareExpiry.h"

namespace quillmark {

// What the user sets for a share: the passcode as typed (empty for no gate;
// every use trims it) and how long the page stays open.
struct ShareOptions {
    std::string passcode;
    ShareExpiry expiry = ShareExpiry::never;

    bool operator==(const ShareOptions&) const = default;
};

} // namespace quillmark
