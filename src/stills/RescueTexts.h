#pragma once

// Texts of a Rescue that are the same for both engines, and of the local
// creative model's run.

#include <string_view>

namespace quillmark::Rescue {

// Status line and banner once the rescued file is stored.
inline constexpr std::string_view savedStatus = "Saved. The original and the creative upscale are both kept.";
inline constexpr std::string_view savedBanner = "Saved. Both pictures stay. Export writes each one.";

// Banner and status line while the local creative model runs.
inline constexpr std::string_view runningLocalModel = "Running the local model on this still\u2026";

// The refusal when an edition without the local run reaches it.
inline constexpr std::string_view localModelDirectOnly =
    "The local model runs in the Direct app. Creative upscale here uses your OpenAI key.";

} // namespace quillmark::Rescue
