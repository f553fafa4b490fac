#pragma once

// The finished files of one still that can be exported or revealed: its
// full-resolution original, its creative upscale, its local upscales and any
// other picture saved for it; and a reusable upscale file.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/CandidateFrame.h"
#include "model/StillUpscale.h"

namespace quillmark::StillPixels {

struct FinishedExport {
    enum class Kind { local, original, creative, saved };

    std::string id; // the file's path
    std::string title;
    std::optional<std::string> path; // the same path
    int width = 0;
    int height = 0;
    Kind kind = Kind::original;
    StillUpscale engine = StillUpscale::original; // for local entries

    bool operator==(const FinishedExport&) const = default;

    // "3840×2160" when both sides are at least 2, else empty.
    std::string sizeText() const;
    // The title, then a blank and the size text when there is one.
    std::string menuTitle() const;
};

// Original (the full copy, else the thumbnail, when full resolution),
// creative (the rescued file), then the upscale folder's files: the still's
// own upscales by engine (not those of the master's own size) and every
// other file as "Saved".
std::vector<FinishedExport> finishedExports(const CandidateFrame& frame, int masterWidth, int masterHeight);

// An upscale file of this engine, crop and strength already on disk that
// can be reused instead of upscaling again; none for `original`.
std::optional<std::filesystem::path> existingUpscale(const CandidateFrame& frame, StillUpscale engine,
                                                     int masterWidth, int masterHeight,
                                                     const std::filesystem::path& cacheFolder,
                                                     double strength);

} // namespace quillmark::StillPixels
