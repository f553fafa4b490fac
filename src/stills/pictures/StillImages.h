#pragma once

// Still pictures between memory and disk: JPEG files and thumbnails,
// decoding, pixel sizes, resizing and the display-aspect correction of
// pictures whose pixels are not square.

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include <QImage>

namespace quillmark::StillPixels {

// A picture could not be made into a file. It carries no message of its own.
class WriteError : public std::exception {
  public:
    enum class Case { cannotWriteThumbnail };
    static WriteError cannotWriteThumbnail() { return WriteError(); }
    Case value() const { return Case::cannotWriteThumbnail; }
    const char* what() const noexcept override { return "StillPixels.WriteError.cannotWriteThumbnail"; }

  private:
    WriteError() = default;
};

// JPEG qualities of the still files.
inline constexpr double fullResolutionQuality = 0.94;
inline constexpr double thumbnailQuality = 0.86;

// Writes the picture as JPEG at `quality` (0...1), creating the parent folder,
// under a temporary name that then replaces an existing file in one rename.
// Throws std::filesystem::filesystem_error when the folder cannot be made,
// WriteError when the file cannot be written.
void writeJPEG(const QImage& picture, const std::filesystem::path& url, double quality);

// Writes the picture scaled down to max(maxPixel, 160) on its longer side
// (never enlarged) as JPEG at quality 0.86; throws as writeJPEG.
void writeThumbnail(const QImage& picture, const std::filesystem::path& url, int maxPixel);

// The image file's picture with its orientation applied, at most
// max(maxPixel, 32) on its longer side; none for a blank path or a file that
// does not decode. The path is trimmed.
std::optional<QImage> thumbnailImage(const std::string& path, int maxPixel);

// The picture stretched to max(1, width) × max(1, height); the picture itself
// when it already has that size.
QImage resized(const QImage& picture, int width, int height);

struct StillSize {
    int width = 0;
    int height = 0;
    bool operator==(const StillSize&) const = default;
};

// The width a stored `width` × `height` picture needs to show at the display
// aspect `displayWidth` ÷ `displayHeight`; none when the aspect already
// matches within 3 %, the sizes are too small, or the correction would be out
// of proportion. The height never changes.
std::optional<StillSize> displayAspectSize(int width, int height, double displayWidth, double displayHeight);

// Width and height of an image file as stored; none for an empty path, a
// missing or unreadable file, or a side below 2.
std::optional<StillSize> pixelSize(const std::string& path);

// The decoded image of a file; none for an empty path, a path where no file
// is, or a file that does not decode. The path is not trimmed.
std::optional<QImage> image(const std::string& path);

// Whether `image` decodes the file at the path.
bool isReadableImage(const std::string& path);

} // namespace quillmark::StillPixels
