#pragma once

// Stills that an earlier export already wrote: found by the time and engine
// tokens in their names under the project's last export folder, and taken
// only when their pixel size fits the master.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/CandidateFrame.h"
#include "model/StillUpscale.h"

namespace quillmark {

// The folder of the trimmed path; none for a blank path.
std::vector<std::filesystem::path> exportSearchRoots(std::string_view folderPath);

// "1m05s" below one hour, else "1h02m05s", of the rounded time (a negative
// or non-finite time counts as 0).
std::string durationLabel(double seconds);

// The lower-cased name is a JPEG or PNG file that holds both tokens; for
// `original` it holds neither "creative" nor "proof" as well.
bool isExportedStillName(std::string_view fileName, std::string_view timeToken, std::string_view engineToken,
                         StillUpscale upscale);

// The matching files below each existing root, hidden files and folders
// skipped: roots in order, files in walk order, each file once.
std::vector<std::filesystem::path> exportedStillCandidates(const std::vector<std::filesystem::path>& roots,
                                                           std::string_view timeToken,
                                                           std::string_view engineToken,
                                                           StillUpscale upscale);

// The first candidate for the still and engine whose pixel size fits the
// master: for `original` full resolution (above 520 px without a recorded
// master size); for the 2× engines within 8 px of the doubled crop's longer
// side. None when nothing fits.
std::optional<std::filesystem::path> exportedStillURL(const CandidateFrame& frame, StillUpscale upscale,
                                                      int masterWidth, int masterHeight,
                                                      const std::vector<std::filesystem::path>& roots);

} // namespace quillmark
