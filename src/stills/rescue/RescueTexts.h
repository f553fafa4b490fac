#pragma once

// Texts of a Rescue that are the same for both engines, and of the local
// creative model's run; the texts a creative upscale leaves when it declines.

#include <algorithm>
#include <array>
#include <string_view>

#include "stills/rescue/RescueConsent.h"
#include "stills/rescue/RescueError.h"
#include "stills/rescue/SeedVR2Runner.h"

namespace quillmark::Rescue {

// Status line and banner once the rescued file is stored.
inline constexpr std::string_view savedStatus = "Saved. The original and the creative upscale are both kept.";
inline constexpr std::string_view savedBanner = "Saved. Both pictures stay. Export writes each one.";

// Banner and status line while the local creative model runs.
inline constexpr std::string_view runningLocalModel = "Running the local model on this still\u2026";

// The refusal when an edition without the local run reaches it.
inline constexpr std::string_view localModelDirectOnly =
    "The local model runs in the Direct app. Creative upscale here uses your OpenAI key.";

// What the creative path leaves in the Rescue banner or the status line when
// it declines to work on a still: a bulk upscale that meets one of them (by
// exact equality) counts the still as blocked.
inline constexpr std::array creativeStopMessages{
    missingKeyMessage,
    confirmUploadBanner,
    confirmLocalBanner,
    localModelDirectOnly,
    SeedVR2Runner::notMLXLayoutMessage,
    SeedVR2Runner::notInstalledMessage,
};

inline bool isCreativeStopMessage(std::string_view text) {
    return std::find(creativeStopMessages.begin(), creativeStopMessages.end(), text) !=
           creativeStopMessages.end();
}

} // namespace quillmark::Rescue
