/*
 * Returns a master-sized clip of one motion's time range, cached as "<motion ID>.mp4" under
 * MotionClips in the given folder or the app cache. An existing clip is reused when it fits the
 * readable master's display size and holds the clamped duration to within 1/24 s. Otherwise the
 * clip is written to a hidden scratch file and renamed onto the clip name. Calls for the same
 * motion ID run one at a time through a per-ID mutex, while different IDs run in parallel. A stop
 * or a failed write gives nullopt.
 */
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "export/clips/MasterSizedClip.h"
#include "export/clips/MediaExporter.h"
#include "ingest/MasterPreparation.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/QuietFiles.h"
#include "platform/media/AssetProbe.h"
#include "platform/system/XdgFolders.h"

namespace quillmark::MediaExporter {

namespace {

// Calls for one motion share its scratch and clip files, so they take turns.
std::shared_ptr<std::mutex> motionLock(const Uuid& motionID) {
    // A process-wide registry of one mutex per motion ID, itself guarded by guard.
    static std::mutex guard;
    static std::map<std::string, std::weak_ptr<std::mutex>> locks;
    const std::lock_guard lock(guard);
    // Entries whose mutex no caller holds any more are dropped on every call, so the map only
    // keeps IDs in use.
    std::erase_if(locks, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<std::mutex>& slot = locks[motionID.toString()];
    // A live mutex is shared, so concurrent callers with the same ID lock the same one; a new one
    // is made only when none is held.
    std::shared_ptr<std::mutex> held = slot.lock();
    if (!held) {
        held = std::make_shared<std::mutex>();
        slot = held;
    }
    return held;
}

// A clip on disk is only kept when it also holds the asked length.
bool holdsDuration(const std::filesystem::path& clip, double duration) {
    try {
        // For an asked 2.0 s, a clip of 2.03 s is kept (0.03 ≤ 0.0417), one of 2.05 s is not; a
        // probe that throws counts as not holding it.
        return std::fabs(media::probeAsset(clip).longestDuration() - duration) <= 1.0 / 24;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

std::optional<std::string> cachedMotionClip(const std::filesystem::path& master, const Uuid& motionID,
                                            double start, double duration,
                                            const std::optional<std::filesystem::path>& folder,
                                            std::stop_token stop) {
    if (stop.stop_requested())
        return std::nullopt;
    const std::filesystem::path clips = folder.value_or(quillmarkCacheFolder()) / "MotionClips";
    std::error_code ignored;
    // Errors are ignored here; a folder that cannot be made shows up later as a failed write and
    // nullopt.
    std::filesystem::create_directories(clips, ignored);
    const std::string name = motionID.toString();
    const std::filesystem::path clip = clips / (name + ".mp4");
    const std::filesystem::path scratch = clips / ("." + name + "-writing.mp4");
    // The clamped duration is also what holdsDuration checks, so an asked 0.1 s is compared
    // against 0.4 s.
    const ClipTimeRange range = clampedClipRange(start, duration);

    const std::shared_ptr<std::mutex> lock = motionLock(motionID);
    const std::lock_guard turn(*lock);
    // Checked again because waiting for the lock may have taken long.
    if (stop.stop_requested())
        return std::nullopt;
    std::filesystem::path readable = master;
    try {
        // If preparing a readable master fails for any reason other than a stop, the master itself
        // is used.
        readable = MasterOpen::readableURL(master, folder, {}, MasterOpen::Converters::standard(), stop);
    } catch (const std::exception&) {
        if (stop.stop_requested())
            return std::nullopt;
    }
    try {
        const PixelDimensions display = displaySize(readable);
        // A clip is reused only when both checks pass; any throw falls through to a new write.
        if (isUsableMasterSizedClip(clip, readable, display) && holdsDuration(clip, range.duration))
            return clip.string();
    } catch (const std::exception&) {
        // Without a display size the clip is written again.
    }
    try {
        exportMasterSizedClip(readable, range, scratch, stop);
    } catch (const std::exception&) {
        // A failed write leaves no scratch file behind.
        removeIfPresent(scratch);
        return std::nullopt;
    }
    // rename(2) replaces an existing clip file in one step.
    std::filesystem::rename(scratch, clip, ignored);
    removeIfPresent(scratch);
    // A failed rename reports no clip even though an earlier cached file may remain.
    if (ignored)
        return std::nullopt;
    return clip.string();
}

} // namespace quillmark::MediaExporter
