#pragma once

// What "Upscale all stills" writes for every still: a local 2× upscale with
// one engine, or a creative upscale (the still's rescued file).

#include <filesystem>
#include <string>

#include "model/CandidateFrame.h"
#include "model/StillUpscale.h"

namespace quillmark {

struct BulkUpscaleChoice {
    enum class Kind { local, creative };

    Kind kind = Kind::local;
    StillUpscale engine = StillUpscale::original; // for `local` only

    static BulkUpscaleChoice local(StillUpscale engine) { return {Kind::local, engine}; }
    static BulkUpscaleChoice creative() { return {Kind::creative, StillUpscale::original}; }

    // The engine's menu title ("Fast 2×", …), or "Creative upscale".
    std::string title() const;

    // Whether the still lacks this choice's file: creative — no rescued file
    // on disk; local `original` — never; another engine — no acceptable
    // upscale file of that engine, crop and strength in its upscale folder.
    // Looks at names, existence and stored pixel sizes only.
    bool stillNeedsWrite(const CandidateFrame& frame, int masterWidth, int masterHeight,
                         const std::filesystem::path& cacheFolder, double strength) const;

    bool operator==(const BulkUpscaleChoice&) const = default;
};

// True when the still's rescued path is set and names an existing file.
bool hasRescuedFile(const CandidateFrame& frame);

} // namespace quillmark
