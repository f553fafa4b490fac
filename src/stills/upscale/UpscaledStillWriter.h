#pragma once

// Stores a local upscale of a still under its upscale file name. The picture
// goes to a hidden file beside the final one first, so the final name only
// ever holds a complete file; the version lists are told afterwards.

#include <filesystem>
#include <stop_token>

#include <QImage>

#include "model/CandidateFrame.h"
#include "model/StillUpscale.h"

namespace quillmark::StillPixels {

// Checks `upscaled` against `source` (the picture it was made from, after
// cropping) at the engine's scale, then writes it as JPEG into the still's
// upscale folder (or "Rescues" in the cache folder) and returns the file.
// Throws LocalUpscalerError::couldNotFinish for a picture of the wrong size
// (nothing written), Cancelled for a stop (the hidden file removed), the
// JPEG writer's error, or the file system's error of the final move.
std::filesystem::path writeUpscaledStill(const QImage& upscaled, const QImage& source,
                                         const CandidateFrame& frame, StillUpscale engine,
                                         const std::filesystem::path& cacheFolder, double strength,
                                         std::stop_token stop = {});

} // namespace quillmark::StillPixels
