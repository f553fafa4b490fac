#pragma once

// What the views see of the Rescue of single stills and of the upscale of
// every still.

#include <optional>
#include <set>
#include <string>

#include "platform/foundation/Uuid.h"
#include "stills/rescue/PendingRescueDisclosure.h"
#include "stills/rescue/RescueSize.h"

namespace quillmark {

struct RescueState {
    std::optional<PendingRescueDisclosure> pendingRescueDisclosure;
    std::set<Uuid> rescueingIDs;
    std::string rescueBanner;
    std::optional<Uuid> rescueBannerID;
    RescueSize rescueSize = RescueSize::hd;
    bool isBulkUpscaling = false;
    double bulkUpscaleProgress = 0; // 0…1
};

} // namespace quillmark
