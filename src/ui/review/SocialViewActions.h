#pragma once

// What the 9:16 views ask of the application model beyond its project edits:
// the social operations and the pack job, handed in by the view's owner, so
// each view can be built and tried against a recorder.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/social/SocialVersion.h"
#include "platform/foundation/Uuid.h"

class QMenu;

namespace quillmark {

// A pack-job request as the views build it: the flags in the job's own
// order. The owner turns it into the model's job.
struct PackJobRequest {
    bool picture = false;
    bool refreshPicture = false;
    bool stems = false;
    bool transcribe = false;
    bool forceStems = false;
    bool forceTranscribe = false;
    bool timeline = false;
    bool markHeroes = false;
    bool socialAdd = false;
    bool socialReplace = false;
    bool writeMotionFiles = false;
    bool findMore = false;
    std::optional<std::vector<std::uint8_t>> personPrint;
    std::optional<Uuid> personID;

    bool operator==(const PackJobRequest&) const = default;
};

struct SocialViewActions {
    // The undoable keep toggle of a version.
    std::function<void(const Uuid& versionID)> toggleSocialVersion;
    // Re-plans a version's cuts over its own range with its pacing.
    std::function<void(const Uuid& versionID)> recutSocialVersion;
    std::function<void(const PackJobRequest& job)> startPack;
    // Sets the social range to the named section ("All" clears it).
    std::function<void(const std::string& sectionName)> selectSongSection;
    // The versions the wall shows, in order; unset: all of them, fresh ones
    // first, then by start.
    std::function<std::vector<SocialVersion>(const std::vector<SocialVersion>&)> visibleSocialVersions;
    // Fills the context menu of a phone with the still exports of the master
    // frame at `seconds`; unset: the phone has no context menu.
    std::function<void(QMenu& menu, double seconds)> stillExportMenuItems;
};

} // namespace quillmark
