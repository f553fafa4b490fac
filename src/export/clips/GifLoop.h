#pragma once

// Endlessly looping GIFs of short clips: ten frames a second, at most
// 960 × 960 pixels, each frame with its own palette.

#include <filesystem>
#include <optional>
#include <stop_token>
#include <vector>

namespace quillmark::MediaExporter {

// The times a loop over [start, end] samples: one every 0.1 s from `start`,
// ⌈(end − start) × 10⌉ of them but at least 2, none later than end − 0.001.
std::vector<double> gifSampleTimes(double start, double end);

// The GIF loop of a clip file's first max(duration, 0.4) seconds. Throws
// MediaExporterError::cannotEncodeImage without a source or when its file is
// missing; otherwise what writeGIFLoop throws.
void writeGIF(const std::optional<std::filesystem::path>& from, const std::filesystem::path& to,
              double duration, std::stop_token stop = {});

// Samples the clip over [start, end] (upright, fitted inside 960 × 960,
// 1/30 s of slack around each time) and writes the loop. A frame that cannot
// be decoded is left out. Throws MediaExporterError::cannotEncodeImage when
// the clip has no picture, no frame came out or the file cannot be written,
// Cancelled when `stop` is requested before the first frame or between
// frames; an unfinished file is removed.
void writeGIFLoop(const std::filesystem::path& asset, const std::filesystem::path& to, double start,
                  double end, std::stop_token stop = {});

} // namespace quillmark::MediaExporter
