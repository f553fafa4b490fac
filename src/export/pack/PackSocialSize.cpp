/*
 * Makes and places one still's social-size copies. Each format gets its own folder under the
 * stills folder. The image is cropped around the still's subject and resized to the format's
 * pixels, then placed under the still file's own name with a record. The subject is found on first
 * use and cached in the still, so later formats for the same still reuse it.
 */
#include <algorithm>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "export/pack/PackStillPass.h"
#include "export/pack/PackUnitFiles.h"
#include "export/pack/PackUnitRecords.h"
#include "platform/foundation/AtomicFile.h"
#include "stills/pictures/StillCrop.h"

namespace quillmark::MediaExporter {

namespace fs = std::filesystem;

fs::path socialSizeFolder(PackExportRun& run, SocialFormat format) {
    const fs::path folder = run.folder(PackFolder::stills) / fileStem(format);
    // create_directories succeeds when the folder already exists, so the symlink_status check that
    // follows is what rejects a file or link at that name.
    std::error_code error;
    fs::create_directories(folder, error);
    // A link at the name could lead out of the pack, so only a real folder serves.
    if (!error && !fs::is_directory(fs::symlink_status(folder, error)))
        error = std::make_error_code(std::errc::not_a_directory);
    if (error)
        throw FileOperationError(fmt::format("Quillmark could not create the folder \"{}\" ({}).",
                                             folder.filename().string(), error.message()));
    return folder;
}

EncodedImage socialSizeImage(const PackExportRun& run, const PackStill& still, SocialFormat format) {
    const int width = pixelWidth(format);
    const int height = pixelHeight(format);
    // Each side is floored at 1 so a zero size cannot divide by zero; 1080 by 1920 gives an aspect
    // of 0.5625.
    const double aspect = static_cast<double>(std::max(width, 1)) / static_cast<double>(std::max(height, 1));
    // The subject member is mutable, which lets a const still cache it here.
    if (!still.subject)
        still.subject = StillPixels::pictureSubject(still.picture);
    const QImage sized = StillPixels::autoCropResized(still.picture, aspect, *still.subject, width, height);
    return encodedImage(sized, run.options.stillFormat == StillFormat::png);
}

void writeStillSocialSize(PackExportRun& run, const PackStill& still, SocialFormat format,
                          const fs::path& folder) {
    placeStillSocialSize(run, still, format, folder, socialSizeImage(run, still, format));
}

void placeStillSocialSize(PackExportRun& run, const PackStill& still, SocialFormat format,
                          const fs::path& folder, const EncodedImage& image) {
    // Every format's folder reuses the still file's filename, so the sizes of one still share its
    // name.
    const fs::path file = folder / still.stillFile.filename();
    writeUnitImage(run.entry.writeImage, image, file);
    run.addFile(file);
    run.addRecord(stillUnitRecord(run, still, "social_" + quillmark::slug(format), file,
                                  fmt::format("{} {}", title(format), sizeLabel(format))));
}

} // namespace quillmark::MediaExporter
