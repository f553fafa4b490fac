#pragma once

// How a unit of the content-pack export puts one file into the staged pack:
// written or copied under a hidden temporary name in the target's folder,
// then moved onto its name without ever replacing an item there, so a pack
// never holds a half-written file or loses one it already listed.

#include <filesystem>

#include <QImage>

#include "export/SocialSizes.h"

namespace quillmark::MediaExporter {

// The hidden temporary name beside `target` that a unit writes first.
std::filesystem::path unitTemporaryPath(const std::filesystem::path& target);

// Writes `picture` with `write` to a temporary name, then moves it to `to`.
// Throws the writer's error, or FileOperationError when an item already has
// the name or the move fails; the temporary file is gone either way.
void writeUnitImage(const StillImageWriter& write, const QImage& picture, const std::filesystem::path& to,
                    bool png);

// Copies the bytes of `from` to a temporary name, then moves the copy to
// `to`; throws FileOperationError as writeUnitImage, leaving nothing behind.
void copyUnitFile(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace quillmark::MediaExporter
