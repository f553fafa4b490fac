/*
 * Decides for each still whether the chosen bulk upscale still has work to do: a creative choice
 * looks for the rescued file on disk, and a local one asks the upscale folder.
 */
#include "app/actions/BulkUpscaleChoice.h"

#include <system_error>

#include "stills/pictures/FinishedExports.h"

namespace quillmark {

std::string BulkUpscaleChoice::title() const {
    if (kind == Kind::creative)
        return "Creative upscale";
    return std::string(menuTitle(engine));
}

bool BulkUpscaleChoice::stillNeedsWrite(const CandidateFrame& frame, int masterWidth, int masterHeight,
                                        const std::filesystem::path& cacheFolder, double strength) const {
    if (kind == Kind::creative)
        return !hasRescuedFile(frame);
    // `original` needs no upscale file, so no still is ever pending for it.
    if (engine == StillUpscale::original)
        return false;
    return !StillPixels::existingUpscale(frame, engine, masterWidth, masterHeight, cacheFolder, strength);
}

bool hasRescuedFile(const CandidateFrame& frame) {
    if (frame.rescuedPath.empty())
        return false;
    // The error_code overload makes an unreadable path count as missing instead of throwing.
    std::error_code error;
    return std::filesystem::exists(frame.rescuedPath, error);
}

} // namespace quillmark
