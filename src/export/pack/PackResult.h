#pragma once

// What the content-pack export hands back, and the rules of its staging
// folder: the pack is written into a folder of its own and moved into place
// when complete; until then the folder is removed on every way out.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/CandidateFrame.h"
#include "platform/foundation/UniqueFd.h"

namespace quillmark {

// Units of a pack left out because writing them failed, by kind. Each one
// is in the failure log with its cause.
struct PackSkippedUnits {
    std::int64_t clips = 0;  // motions none of whose files were kept
    std::int64_t stills = 0; // stills whose still file was not written
    std::int64_t verticals = 0;
    std::int64_t stems = 0;
    std::int64_t clipSizes = 0; // clip social-size copies

    std::int64_t total() const { return clips + stills + verticals + stems + clipSizes; }
    bool operator==(const PackSkippedUnits&) const = default;
};

struct MediaExportResult {
    std::filesystem::path outputURL;          // the committed pack folder
    std::vector<std::filesystem::path> files; // at their committed places, in writing order
    // Stills copied from pictures already on this computer: from saved full
    // stills plus from saved previews.
    std::int64_t savedStillFallbackCount = 0;
    std::int64_t savedFullStillCount = 0;
    std::int64_t savedPreviewCount = 0;
    // Stills copied from saved pictures because their master frame was read
    // and failed; a saved full still taken first, by design, is not one.
    std::int64_t masterFrameFailureCount = 0;
    PackSkippedUnits skipped;

    bool operator==(const MediaExportResult&) const = default;
};

namespace MediaExporter {

// The staging folder of one export. `create` makes a new folder (an existing
// one is never taken over); unless the export marks itself committed, the
// folder is removed with everything in it when this object goes, provided
// the path still holds the folder this export created. Removal errors are
// ignored, so the error that ended the export is the one that reaches the caller.
class StagingFolder {
  public:
    // Throws FileOperationError when the folder exists already or cannot be made.
    static StagingFolder create(const std::filesystem::path& path);

    StagingFolder(StagingFolder&& other) noexcept;
    StagingFolder& operator=(StagingFolder&&) = delete;
    StagingFolder(const StagingFolder&) = delete;
    ~StagingFolder();

    const std::filesystem::path& path() const { return path_; }
    // Set right after the folder was moved to its final place.
    void markCommitted() { committed_ = true; }
    bool isCommitted() const { return committed_; }
    void removeStagingUnlessCommitted();

  private:
    StagingFolder(std::filesystem::path path, UniqueFd descriptor);
    std::filesystem::path path_;
    // Held open for the export's life, so the folder's identity cannot pass
    // to another folder made at the same path meanwhile.
    UniqueFd descriptor_;
    bool committed_ = false;
    bool owned_ = true;
};

// Where staged files land once the staging folder has become the pack folder.
struct StagedLocations {
    std::filesystem::path staging;
    std::filesystem::path pack;

    // The pack folder joined with the file's path below the staging folder;
    // a file outside it keeps only its name.
    std::filesystem::path committedURL(const std::filesystem::path& staged) const;
};

// The clip's main MP4 among a motion's deliverables: the first whose file
// ends in ".mp4" (any case) and whose kind is not a lyric version.
template <class Deliverable>
std::optional<Deliverable> primaryMP4(const std::vector<Deliverable>& deliverables) {
    for (const Deliverable& deliverable : deliverables) {
        std::string extension = std::filesystem::path(deliverable.url).extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".mp4" && deliverable.kind.find("lyrics") == std::string::npos)
            return deliverable;
    }
    return std::nullopt;
}

// Writes a pack unit that is left out to the failure log: the file it would
// have been and the error that stopped it, nested causes included. Callable
// from any thread.
void logSkippedUnit(const std::filesystem::path& unit, const std::exception& error);

// True when some frame's rescued still, else its preview, is a file that decodes.
bool hasReadableSavedStill(const std::vector<CandidateFrame>& frames);

} // namespace MediaExporter
} // namespace quillmark
