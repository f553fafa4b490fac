#pragma once

// What a Rescue works on, taken from the project it started from when it
// starts: the picture comes from that project's master, and the result goes
// to that project's cache folder and still, whatever is selected meanwhile.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "model/CandidateFrame.h"
#include "model/QuillmarkProject.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

struct RescueTarget {
    Uuid projectID;
    std::filesystem::path cacheFolder;                       // the project's working cache folder
    std::optional<std::vector<std::uint8_t>> masterBookmark; // the project's master
    CandidateFrame frame;                                    // the still as it was at the start
    bool isWedding = false;                                  // the project uses the wedding wording
    bool operator==(const RescueTarget&) const = default;
};

// The target for the project's first still with `frameID`; none when the
// project holds no such still.
std::optional<RescueTarget> rescueTarget(const QuillmarkProject& project,
                                         const std::filesystem::path& cacheFolder, const Uuid& frameID);

} // namespace quillmark
