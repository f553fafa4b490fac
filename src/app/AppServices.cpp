/*
 * Lists the engine functions of AppEngines that were not given.
 */
#include "app/AppServices.h"

namespace quillmark {

// Each check tests whether the std::function holds a target. The names are added in the order of
// the calls below, so a new engine needs its own note line here.
std::vector<std::string> missingEngines(const AppEngines& engines) {
    std::vector<std::string> missing;
    const auto note = [&](bool given, const char* name) {
        if (!given)
            missing.emplace_back(name);
    };
    note(static_cast<bool>(engines.rankFrames), "rankFrames");
    note(static_cast<bool>(engines.applyApplicationAppearance), "applyApplicationAppearance");
    note(static_cast<bool>(engines.thumbnailPass), "thumbnailPass");
    note(static_cast<bool>(engines.expressionScan), "expressionScan");
    note(static_cast<bool>(engines.restorePreview), "restorePreview");
    note(static_cast<bool>(engines.maskedImageEditKey), "maskedImageEditKey");
    note(static_cast<bool>(engines.cachedMotionClip), "cachedMotionClip");
    note(static_cast<bool>(engines.writeSocialVersion), "writeSocialVersion");
    return missing;
}

} // namespace quillmark
