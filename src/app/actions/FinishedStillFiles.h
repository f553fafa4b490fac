#pragma once

// A still's finished file already on disk, so exports and upscales copy or
// read it instead of rendering: its own full-resolution file, a local upscale
// in its upscale folder, or a still an earlier export wrote.

#include <filesystem>
#include <optional>
#include <vector>

#include "model/CandidateFrame.h"
#include "model/StillUpscale.h"

namespace quillmark {

// The still's "Full" copy when it exists and is full resolution for the
// master, else its thumbnail under the same test; none otherwise.
std::optional<std::filesystem::path> fullStillFileURL(const CandidateFrame& frame, int masterWidth,
                                                      int masterHeight);

// For `original` the still's full-resolution file; for the 2× engines an
// upscale file of this engine, crop and strength that fits; else a still an
// earlier export wrote below `roots`. Never fails.
std::optional<std::filesystem::path> stillFileURL(const CandidateFrame& frame, StillUpscale upscale,
                                                  int masterWidth, int masterHeight,
                                                  const std::filesystem::path& cacheFolder,
                                                  const std::vector<std::filesystem::path>& roots,
                                                  double strength);

} // namespace quillmark
