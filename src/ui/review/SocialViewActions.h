#pragma once

// What the 9:16 views ask of the application model beyond its project edits:
// the social operations and the pack job, handed in by the view's owner, so
// each view can be built and tried against a recorder.

#include <functional>
#include <string>
#include <vector>

#include "model/social/SocialVersion.h"
#include "pipeline/PackJob.h"
#include "platform/foundation/Uuid.h"

class QMenu;

namespace quillmark {

struct SocialViewActions {
    // The undoable keep toggle of a version.
    std::function<void(const Uuid& versionID)> toggleSocialVersion;
    // Re-plans a version's cuts over its own range with its pacing.
    std::function<void(const Uuid& versionID)> recutSocialVersion;
    std::function<void(const PackJob& job)> startPack;
    // Sets the social range to the named section ("All" clears it).
    std::function<void(const std::string& sectionName)> selectSongSection;
    // The versions the wall shows, in order; unset: all of them, fresh ones
    // first, then by start.
    std::function<std::vector<SocialVersion>(const std::vector<SocialVersion>&)> visibleSocialVersions;
    // Fills the context menu of a phone with the still exports of the master
    // frame at `seconds`; unset: the phone has no context menu.
    std::function<void(QMenu& menu, double seconds)> stillExportMenuItems;
};

class AppState;

// The actions served by the application model: its social edits, its pack
// job, its section choice, the wall's versions and the still exports of the
// phones' context menu.
SocialViewActions socialViewActions(AppState& model);

} // namespace quillmark
