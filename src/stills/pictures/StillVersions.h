#pragma once

// The versions of one still that its card offers: the original thumbnail (or
// its full-resolution copy), the saved files of its upscale folder in listing
// order, and the creative result last. Cards ask for the list every time they
// are drawn, so `versions` keeps a process-wide memo; `scanVersions` always
// reads the disk.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "model/CandidateFrame.h"
#include "platform/foundation/Uuid.h"

namespace quillmark::StillPixels {

enum class VersionRole { original, creative, saved };

struct Version {
    std::string path; // as trimmed from the still's fields or the folder listing
    VersionRole role = VersionRole::original;
    bool operator==(const Version&) const = default;
};

// The list read from disk: at most one original first, then the saved files,
// then at most one creative file; each file once, only files that exist.
std::vector<Version> scanVersions(const CandidateFrame& frame);

// The same list, memoised per still id, thumbnail path and rescued path. The
// memo holds at most 500 keys: a store beyond that empties it first.
std::vector<Version> versions(const CandidateFrame& frame);

// The version a still card opens on: with `preferCreative` the creative
// file (the last one, else the nearest before it), else the first original;
// 0 when the list is empty or has no such version.
std::size_t defaultVersionIndex(const std::vector<Version>& versions, bool preferCreative);

// Forgets every memoised list (after a file was written into an upscale
// folder).
void clearVersionCache();

// The number of memoised lists, for tests of the memo's bound.
std::size_t versionCacheCount();

// "<cache folder>/Thumbnails/OnDemand/<id>.jpg"; the folder is made when
// missing (a failure to make it is ignored).
std::filesystem::path onDemandThumbnailURL(const Uuid& stillID, const std::filesystem::path& cacheFolder);

} // namespace quillmark::StillPixels
