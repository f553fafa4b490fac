/*
 * Encodes pictures to JPEG or PNG bytes in memory and puts unit files into the pack by writing or
 * copying them to a hidden temporary name in the target's folder, then renaming that onto the
 * target without replacing anything there. A ScratchFile holds the temporary name for the length
 * of each write or copy, and moveIntoPlace turns a refused rename into a FileOperationError naming
 * the file.
 */
#include "export/pack/PackUnitFiles.h"

#include <cstdio>
#include <memory>
#include <system_error>

#include <QBuffer>
#include <QImageWriter>
#include <fmt/format.h>

#include "export/clips/MediaExporterError.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/ScratchFile.h"
#include "platform/foundation/Uuid.h"

namespace quillmark::MediaExporter {

namespace fs = std::filesystem;

namespace {

// Moves the finished temporary file onto its name; a taken name is a failure.
void moveIntoPlace(const fs::path& temporary, const fs::path& to) {
    // Every false return from renameNoReplace is reported as the name already being taken.
    if (!renameNoReplace(temporary, to))
        throw FileOperationError(
            fmt::format("Quillmark could not save \"{}\" because an item of that name is "
                        "already in the folder.",
                        to.filename().string()));
}

} // namespace

fs::path unitTemporaryPath(const fs::path& target) {
    // Not derived from the target's name, which may already be as long as a name can be.
    return target.parent_path() / fmt::format(".quillmark-partial-{}", Uuid::random().toString());
}

EncodedImage encodedImage(const QImage& picture, bool png) {
    EncodedImage encoded{QByteArray(), picture.width(), picture.height()};
    QBuffer buffer(&encoded.bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, png ? "png" : "jpeg");
    if (!png)
        writer.setQuality(94);
    // A null picture is refused before writing, so an empty buffer is never returned as an encoded
    // image.
    if (picture.isNull() || !writer.write(picture))
        throw MediaExporterError::cannotEncodeImage();
    return encoded;
}

void writeEncodedImage(const EncodedImage& image, const fs::path& to) {
    // Empty bytes are refused, so a zero-length file is never left under a unit's name.
    if (image.bytes.isEmpty())
        throw MediaExporterError::cannotEncodeImage();
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(to.c_str(), "wb"), &std::fclose);
    const auto size = static_cast<std::size_t>(image.bytes.size());
    bool written = file && std::fwrite(image.bytes.constData(), 1, size, file.get()) == size;
    if (file)
        written = std::fflush(file.get()) == 0 && written;
    if (!written)
        throw MediaExporterError::cannotEncodeImage();
}

void writeUnitImage(const EncodedImageWriter& write, const EncodedImage& image, const fs::path& to) {
    // The ScratchFile lives until the function returns, across both the write and the move, so its
    // cleanup covers a throw from either.
    const ScratchFile temporary(unitTemporaryPath(to));
    write(image, temporary.path());
    moveIntoPlace(temporary.path(), to);
}

void copyUnitFile(const fs::path& from, const fs::path& to) {
    const ScratchFile temporary(unitTemporaryPath(to));
    std::error_code error;
    // copy_options::none makes the copy fail if the temporary name exists; the error's message
    // goes into the thrown text.
    if (!fs::copy_file(from, temporary.path(), fs::copy_options::none, error))
        throw FileOperationError(
            fmt::format("Quillmark could not copy \"{}\" ({}).", from.filename().string(), error.message()));
    moveIntoPlace(temporary.path(), to);
}

} // namespace quillmark::MediaExporter
