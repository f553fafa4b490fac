#pragma once

// What the Rescue block of one still shows: its banner, whether the banner
// asks for the key, and which one of progress, compare hint or the action
// block follows.

#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "platform/foundation/Uuid.h"
#include "stills/rescue/RescueSize.h"

namespace quillmark {

// The banner belongs to this still and says something.
bool rescueBannerShown(const std::optional<Uuid>& bannerID, std::string_view banner, const Uuid& stillID);

// The banner is about the key or a limit: exactly the sentence of a
// rate-limited, rejected or missing key, else it mentions "quota" or
// "rate limit" in any letter case.
bool showsKeyRecovery(std::string_view banner);

enum class RescueBlock { running, compareHint, actions };

// Running wins over a creative file, which wins over the actions. A still
// whose Rescue was just asked for counts as running, so it is never sent
// twice before the model reports on it.
RescueBlock rescueBlock(bool running, bool requested, bool hasCreative);

// "2048×1152", "3840×2160".
QString rescueSizeLabel(RescueSize size);

namespace RescueActionTexts {
inline constexpr std::string_view running = "Creatively upscaling this still\u2026";
inline constexpr std::string_view compareHint =
    "Drag the line to compare. Left is the original. Right is the creative upscale. Double-click the picture "
    "to "
    "look closer. Double-click again, or Fit, to see the whole still. Both pictures stay saved.";
inline constexpr std::string_view explain =
    "Redraws this still. A faithful enlarge is the Upscale menu. This one can change faces.";
inline constexpr std::string_view button = "Creative upscale";
inline constexpr std::string_view keyHint = "Your own OpenAI key is in Settings.";
} // namespace RescueActionTexts

} // namespace quillmark
