#pragma once

// Image files on disk through Qt's image readers and writers: decoding,
// header-only pixel sizes, scaled-on-read thumbnails and JPEG writing.

#include <filesystem>
#include <optional>
#include <string>

#include <QImage>

namespace quillmark::image {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The first image of the file decoded as stored (no orientation applied);
// none when it cannot be read.
std::optional<QImage> readImage(const std::filesystem::path& path);

// Width and height as stored, read from the file's header without decoding
// the picture; none when the file cannot be read.
std::optional<PixelSize> readPixelSize(const std::filesystem::path& path);

// The file's picture with its orientation applied, at most `maxPixel` on its
// longer side (never enlarged), decoded at the reduced size where the format
// allows; none when it cannot be read.
std::optional<QImage> readThumbnail(const std::filesystem::path& path, int maxPixel);

// Writes `picture` as a JPEG file at `quality` (0...1), replacing an existing
// file only once the new one is whole (written under a scratch name and
// renamed). Returns the writer's error text, empty on success.
std::string writeJpeg(const QImage& picture, const std::filesystem::path& path, double quality);

} // namespace quillmark::image
