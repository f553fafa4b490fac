#pragma once

// How a unit of the content-pack export puts one file into the staged pack:
// it writes under a hidden temporary name in the target folder and moves the
// finished file to its name only when complete, never over something already
// there, so a failed unit leaves no partial file and no file the run did not list.

#include <filesystem>

#include <QImage>

#include "export/SocialSizes.h"

namespace quillmark::MediaExporter {

// A hidden name beside `file` for its unfinished bytes, unique to this call.
std::filesystem::path temporaryBeside(const std::filesystem::path& file);

// Writes the picture with `writeImage` (PNG or JPEG 0.94) to a temporary
// name, then moves it to `to` without replacing anything. Throws
// MediaExporterError cannotEncodeImage (or the writer's own error) when the
// picture cannot be written or the name is taken; the temporary file is gone
// either way.
void placeImage(const StillImageWriter& writeImage, const QImage& picture, const std::filesystem::path& to,
                bool png);

} // namespace quillmark::MediaExporter
