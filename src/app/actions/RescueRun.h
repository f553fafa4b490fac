#pragma once

// The worker side of one Rescue: the picture from the master of the project
// the Rescue started from, the redraw by the chosen engine, and the rescued
// file in that project's cache folder. Everything it needs is captured on
// the main thread when the run starts, so the selection may move on.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "pipeline/MasterFrame.h"
#include "stills/rescue/OpenAIImageEditClient.h"
#include "stills/rescue/RescueSize.h"
#include "stills/rescue/RescueTarget.h"

namespace quillmark {

struct RescueJob {
    enum class Engine { imageEdit, localModel };

    RescueTarget target;
    MasterFrameSource master; // of the target's project
    Engine engine = Engine::imageEdit;
    // The image-edit service: key, output size and address.
    std::string key;
    RescueSize size = RescueSize::hd;
    ImageEditSession session;
    // The local model's folder, as its saved grant.
    std::vector<std::uint8_t> modelBookmark;
};

// Grabs the still's picture, cuts and encodes it, has the engine redraw it
// and stores the result as the still's rescued file, which it returns.
// Throws the error of whichever step failed (an earlier rescued file then
// stays as it was); Cancelled when `stop` ends the wait for the master or
// the local tool. Runs on a worker.
std::filesystem::path runRescue(const RescueJob& job, std::stop_token stop);

} // namespace quillmark
