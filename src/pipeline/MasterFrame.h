#pragma once

// The picture of a project's master at a time, for the naming panel, the
// inspector, the Rescue, the still cache and the single-still exports. It is
// taken from what the project itself holds (captured on the main thread into
// a MasterFrameSource), so a worker can ask while the selection moves on:
// the readable preview of its master, else the master through its grant,
// else a saved still of the project at that time.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <QImage>

#include "model/QuillmarkProject.h"
#include "platform/foundation/Uuid.h"
#include "platform/system/grants/GrabFrame.h"

namespace quillmark {

// A still of the project whose saved picture can stand in for the master.
struct SavedStill {
    Uuid id;
    double timestamp = 0; // seconds
    std::string thumbnailPath;

    bool operator==(const SavedStill&) const = default;
};

struct MasterFrameSource {
    // The readable movie of the master, only while this project's master is
    // the open one.
    std::optional<std::filesystem::path> previewURL;
    std::optional<std::vector<std::uint8_t>> sourceBookmark;
    std::vector<SavedStill> stills; // in the project's order
    // The still with the keyboard focus, when it belongs to this project.
    std::optional<Uuid> focusedStillID;
    // Where a readable form of the master is prepared; the user's cache
    // folder when none.
    std::optional<std::filesystem::path> cacheFolder;

    bool operator==(const MasterFrameSource&) const = default;
};

// The source of a project: its grant and stills; the preview and focus are
// added by the caller that knows them.
MasterFrameSource masterFrameSource(const QuillmarkProject& project);

// A still matches a time less than 0.08 s away from it.
inline constexpr double savedStillTolerance = 0.08;

// The thumbnail path of the first still within the tolerance of `seconds`,
// else of the focused still; none when neither is there.
std::optional<std::string> savedStillPath(const std::vector<SavedStill>& stills,
                                          const std::optional<Uuid>& focusedStillID, double seconds);

// The decoded saved still that savedStillPath names; none when there is none
// or it does not decode.
std::optional<QImage> savedStillFrame(const std::vector<SavedStill>& stills,
                                      const std::optional<Uuid>& focusedStillID, double seconds);

// The master's picture at `seconds`: the preview through `frameImage`, then
// the grant (stale grants refused) through `frameImage`, then the saved
// still. Throws the error of the last source that failed, or
// BookmarkError::unavailable when no source was there to try; Cancelled when
// `stop` is requested between sources. Runs on any thread.
QImage masterFrame(const MasterFrameSource& source, double seconds, std::stop_token stop,
                   const FrameImageSource& frameImage);

} // namespace quillmark
