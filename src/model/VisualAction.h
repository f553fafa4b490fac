#pragma once

// The kind of moment a still or an action beat shows.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/RawValues.h"

namespace quillmark {

enum class VisualAction { faceCloseup, performance, motionBurst, cinematicHold, transition, establishing };

template <> struct RawValueTable<VisualAction> {
    static constexpr std::array entries{
        std::pair{VisualAction::faceCloseup, std::string_view{"Face close-up"}},
        std::pair{VisualAction::performance, std::string_view{"Performance"}},
        std::pair{VisualAction::motionBurst, std::string_view{"Motion burst"}},
        std::pair{VisualAction::cinematicHold, std::string_view{"Cinematic hold"}},
        std::pair{VisualAction::transition, std::string_view{"Transition"}},
        std::pair{VisualAction::establishing, std::string_view{"Establishing"}},
    };
};

// The display title is the raw value.
inline std::string_view title(VisualAction action) {
    return rawValue(action);
}

} // namespace quillmark
