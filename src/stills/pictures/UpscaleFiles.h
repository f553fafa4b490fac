#pragma once

// Where a still's upscaled and rescued files live and how they are named:
// its upscale folder ("Rescues" of the cache folder, or the rescued file's
// own folder), the name of a local 2× upscale and its parser, and the
// listing of the folder's files that belong to the still.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/CandidateFrame.h"
#include "model/StillUpscale.h"
#include "platform/foundation/Uuid.h"

namespace quillmark::StillPixels {

// The folder of the rescued file when the still has one, else "Rescues"
// three levels above the thumbnail (beside "Thumbnails"); none without
// either path. Not created here.
std::optional<std::filesystem::path> rescuesFolder(const CandidateFrame& frame);

// "<id>-<engine>-<crop>-<strength %>[-x-y-w-h].jpg", the window suffix only
// when the still has a manual window for `crop`.
std::string upscaleFileName(const CandidateFrame& frame, StillUpscale engine, FrameCropMode crop,
                            double strength);

struct ParsedUpscaleName {
    Uuid id;
    StillUpscale engine = StillUpscale::original;
    FrameCropMode crop = FrameCropMode::autoCrop;
    long strength = 0;
    bool operator==(const ParsedUpscaleName&) const = default;
};

// Reads a name (or path) made by upscaleFileName; none for any other name.
std::optional<ParsedUpscaleName> parseUpscaleFileName(std::string_view nameOrPath);

// The badge of an upscale file: the engine's menu title, with " · <n>%"
// below full strength; none for a name that does not parse.
std::optional<std::string> versionTitle(std::string_view path);

// The image files of the still's upscale folder (names starting with its id,
// in any letter case; the local creative model's working files left out),
// oldest first, ties in natural name order. Empty when there is no folder or
// it cannot be read.
std::vector<std::filesystem::path> rescueFiles(const CandidateFrame& frame);

// The rescued file (trimmed path) when it exists, then every listed file
// that is not the rescued one.
std::vector<std::filesystem::path> upscaleFiles(const CandidateFrame& frame);

} // namespace quillmark::StillPixels
