#pragma once

// One photo of the all-videos export: a still already finished on this
// computer placed in the destination (copied byte for byte, or converted
// when its format differs), or the still rendered at full size through the
// configured engine. Both run on the export's worker, one photo at a time.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stop_token>

#include "model/CandidateFrame.h"
#include "model/QuillmarkProject.h"
#include "model/StillUpscale.h"
#include "pipeline/MasterFrame.h"

namespace quillmark {

// What every photo of one export is written with, captured at its start.
struct PhotoExportSettings {
    bool png = false;
    StillUpscale engine = StillUpscale::original;
    double strength = 1; // 0…1
    std::filesystem::path cacheFolder;
};

// Whether the file already has the wanted format: ".png" for PNG, ".jpg" or
// ".jpeg" for JPEG, case-blind.
bool hasWantedImageExtension(const std::filesystem::path& file, bool png);

// Places the finished still `finished` in `destination` under the photo's
// name (with the file's pixel size) and returns it; none when the file has
// another format and does not decode (the photo is then rendered instead).
// Throws when the copy or the encoding fails.
std::optional<std::filesystem::path> copyFinishedPhoto(const CandidateFrame& frame, std::size_t index,
                                                       const QuillmarkProject& project,
                                                       const std::filesystem::path& finished,
                                                       const std::filesystem::path& destination,
                                                       const PhotoExportSettings& settings);

// Renders the photo: `original` writes the whole frame at the master's size
// (copying its full-resolution still when one in the wanted format is
// there by now); the 2× engines crop, enlarge, keep the result as the
// still's cached upscale and place it. Returns the file written. Throws
// the source, upscale, cache or encoding error, or Cancelled.
std::filesystem::path writeHighResolutionPhoto(const CandidateFrame& frame, std::size_t index,
                                               const QuillmarkProject& project,
                                               const std::filesystem::path& destination,
                                               const PhotoExportSettings& settings,
                                               const MasterFrameSource& master, std::stop_token stop);

} // namespace quillmark
