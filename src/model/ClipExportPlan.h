#pragma once

// What one single-clip export writes, bound to the motion clip it was made
// for. Not stored.

#include <vector>

#include "model/MotionCandidate.h"
#include "model/SocialFormat.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

struct ClipExportPlan {
    Uuid motionID;       // the clip writer refuses a plan made for another clip
    double start = 0;    // seconds
    double duration = 0; // seconds
    bool includeSourceMP4 = false;
    bool includeGIF = false;
    std::vector<SocialFormat> socialFormats; // in catalog order

    ClipExportPlan() = default;
    // The plan of exporting `motion` as the requested kinds.
    ClipExportPlan(const MotionCandidate& motion, const ClipExportKindSet& kinds);

    bool operator==(const ClipExportPlan&) const = default;
};

} // namespace quillmark
