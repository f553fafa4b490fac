#pragma once

// The review tabs and the player, as the model holds them.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Uuid.h"

namespace quillmark {

// Review tabs and the player.
struct ReviewState {
    std::uint64_t deskBindingToken = 0;
    std::uint64_t deskNoticeRevision = 0;
    double playheadSeconds = 0;
    std::string libraryQuery;
    bool showFreshOnly = false;
    std::optional<Uuid> reviewFocusID;
    std::uint64_t undoToken = 0;
};

} // namespace quillmark
