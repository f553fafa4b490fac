#pragma once

// How a unit of the content-pack export puts one file into the staged pack:
// written or copied under a hidden temporary name in the target's folder,
// then moved onto its name without ever replacing an item there, so a pack
// never holds a half-written file or loses one it already listed.

#include <filesystem>
#include <functional>

#include <QByteArray>
#include <QImage>

namespace quillmark::MediaExporter {

// A picture encoded in memory as the file a unit writes, with its pixel size.
struct EncodedImage {
    QByteArray bytes;
    int width = 0;
    int height = 0;
};

// `picture` as a JPEG at quality 0.94 or as a PNG, in memory. Safe on any
// thread. Throws MediaExporterError cannotEncodeImage for a null picture or
// a failed encode.
EncodedImage encodedImage(const QImage& picture, bool png);

// Writes the encoded bytes to `to`, whose folder must exist. Throws
// MediaExporterError cannotEncodeImage when the file cannot be written.
void writeEncodedImage(const EncodedImage& image, const std::filesystem::path& to);

using EncodedImageWriter = std::function<void(const EncodedImage& image, const std::filesystem::path& to)>;

// The hidden temporary name beside `target` that a unit writes first.
std::filesystem::path unitTemporaryPath(const std::filesystem::path& target);

// Writes `image` with `write` to a temporary name, then moves it to `to`.
// Throws the writer's error, or FileOperationError when an item already has
// the name or the move fails; the temporary file is gone either way.
void writeUnitImage(const EncodedImageWriter& write, const EncodedImage& image,
                    const std::filesystem::path& to);

// Copies the bytes of `from` to a temporary name, then moves the copy to
// `to`; throws FileOperationError as writeUnitImage, leaving nothing behind.
void copyUnitFile(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace quillmark::MediaExporter
