/*
 * Binds a motion clip's identity and span to the set of export kinds asked for.
 */
#include "model/ClipExportPlan.h"

#include "platform/foundation/RawValues.h"

namespace quillmark {

ClipExportPlan::ClipExportPlan(const MotionCandidate& motion, const ClipExportKindSet& kinds)
    : motionID(motion.id), start(motion.start), duration(motion.duration),
      includeSourceMP4(kinds.contains(ClipExportKind::sourceMP4())),
      includeGIF(kinds.contains(ClipExportKind::gif())) {
    // Walking allCases rather than the set keeps socialFormats in catalog order.
    for (SocialFormat format : allCases<SocialFormat>())
        if (kinds.contains(ClipExportKind::social(format)))
            socialFormats.push_back(format);
}

} // namespace quillmark
