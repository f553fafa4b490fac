#pragma once

// A Rescue waiting for the user's consent; while one is pending the views
// show the disclosure sheet.

#include "platform/foundation/Uuid.h"

namespace quillmark {

struct PendingRescueDisclosure {
    Uuid frameID;                // the still to redraw; also the value's identity
    bool isWedding = false;      // the still's project uses the wedding wording
    bool staysOnThisMac = false; // the local model runs and nothing leaves the computer

    const Uuid& id() const { return frameID; }

    bool operator==(const PendingRescueDisclosure&) const = default;
};

} // namespace quillmark
