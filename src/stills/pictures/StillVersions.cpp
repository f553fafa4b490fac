/*
 * Lists the files that are versions of a still (its original, the saved rescue files and the
 * creative rescue) and picks the default among them. The lists are memoised process-wide under a
 * mutex, keyed by frame id and paths. A stored list reflects the files present when it was
 * scanned, until clearVersionCache runs or the memo is emptied on overflow.
 */
#include "stills/pictures/StillVersions.h"

#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/foundation/QuietFiles.h"
#include "platform/foundation/Text.h"
#include "platform/system/XdgFolders.h"
#include "stills/pictures/StillPaths.h"
#include "stills/pictures/UpscaleFiles.h"

namespace fs = std::filesystem;

namespace quillmark::StillPixels {

namespace {

// When more than this many lists are held, the next store empties the whole memo first.
constexpr std::size_t memoLimit = 500;

struct VersionMemo {
    std::mutex lock;
    std::map<std::string, std::vector<Version>> lists;
};

VersionMemo& memo() {
    static VersionMemo shared;
    return shared;
}

std::string memoKey(const CandidateFrame& frame) {
    // A changed thumbnail or rescued path gives a new key and so a fresh scan.
    return frame.id.toString() + "\n" + frame.thumbnailPath + "\n" + frame.rescuedPath;
}

// Adds a path once: a path already met is skipped even when its file turned
// out to be missing.
class VersionList {
  public:
    void add(std::string_view path, VersionRole role) {
        std::string trimmedPath = trimmed(path);
        // Duplicates are found by standardised path, while existence is checked on the trimmed
        // path; a path keeps the first role it was added under.
        if (trimmedPath.empty() || !seen_.insert(standardizedPath(trimmedPath)).second)
            return;
        if (existsQuietly(trimmedPath))
            list_.push_back({std::move(trimmedPath), role});
    }
    std::vector<Version> take() { return std::move(list_); }

  private:
    std::set<std::string> seen_;
    std::vector<Version> list_;
};

} // namespace

std::vector<Version> scanVersions(const CandidateFrame& frame) {
    VersionList list;
    const std::string thumbnail = trimmed(frame.thumbnailPath);
    // The thumbnail itself is the original when it exists; otherwise its Full copy is tried.
    if (!thumbnail.empty() && existsQuietly(thumbnail))
        list.add(thumbnail, VersionRole::original);
    else if (auto full = fullStillURL(frame.thumbnailPath))
        list.add(full->string(), VersionRole::original);

    const std::string rescued = standardizedPath(frame.rescuedPath);
    // The rescue file that matches rescuedPath is left for the creative entry below, so it keeps
    // that role instead of saved.
    for (const fs::path& file : rescueFiles(frame))
        if (rescued.empty() || standardizedPath(file.string()) != rescued)
            list.add(file.string(), VersionRole::saved);
    list.add(frame.rescuedPath, VersionRole::creative);
    return list.take();
}

std::vector<Version> versions(const CandidateFrame& frame) {
    const std::string key = memoKey(frame);
    VersionMemo& shared = memo();
    {
        std::lock_guard guard(shared.lock);
        if (auto found = shared.lists.find(key); found != shared.lists.end())
            return found->second;
    }
    // Scanned outside the lock: two threads may scan one key, the later
    // store wins.
    std::vector<Version> list = scanVersions(frame);
    std::lock_guard guard(shared.lock);
    if (shared.lists.size() > memoLimit)
        shared.lists.clear();
    shared.lists[key] = list;
    // The memo keeps its own copy of the list, separate from the one returned.
    return list;
}

std::size_t defaultVersionIndex(const std::vector<Version>& versions, bool preferCreative) {
    if (versions.empty())
        return 0;
    const std::size_t last = versions.size() - 1;
    // With preferCreative, the last creative entry wins; a single entry is returned whatever its
    // role.
    if (preferCreative) {
        if (versions.back().role == VersionRole::creative || versions.size() == 1)
            return last;
        // Counts down from last − 1 to 0; the post-decrement test stops before the unsigned index
        // wraps.
        for (std::size_t index = last; index-- > 0;)
            if (versions[index].role == VersionRole::creative)
                return index;
    }
    // Otherwise the first original is chosen, or index 0 when there is none.
    if (versions.front().role == VersionRole::original || versions.size() == 1)
        return 0;
    for (std::size_t index = 0; index < versions.size(); ++index)
        if (versions[index].role == VersionRole::original)
            return index;
    return 0;
}

void clearVersionCache() {
    VersionMemo& shared = memo();
    std::lock_guard guard(shared.lock);
    shared.lists.clear();
}

std::size_t versionCacheCount() {
    VersionMemo& shared = memo();
    std::lock_guard guard(shared.lock);
    return shared.lists.size();
}

fs::path onDemandThumbnailURL(const Uuid& stillID, const fs::path& cacheFolder) {
    // Thumbnails made on demand go under <cacheFolder>/Thumbnails/OnDemand, named by the still's
    // id.
    const fs::path folder = ensureDirectory(cacheFolder / "Thumbnails" / "OnDemand");
    return folder / (stillID.toString() + ".jpg");
}

} // namespace quillmark::StillPixels
