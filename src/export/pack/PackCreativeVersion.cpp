#include <exception>

#include "platform/foundation/Text.h"
#include <optional>
#include <string>
#include <string_view>

#include <QImage>

#include "export/pack/PackStillPass.h"
#include "export/pack/PackUnitFiles.h"
#include "export/pack/PackUnitRecords.h"
#include "stills/pictures/StillImages.h"

namespace quillmark::MediaExporter {

namespace fs = std::filesystem;

namespace {

// The still's name with the label "creative" and the creative picture's own
// size; without an upscale part, since the picture was made elsewhere.
std::string creativeFileName(const PackExportRun& run, const PackStill& still, const EncodedImage& creative) {
    const std::string name =
        stillName(run.project, still.frame, static_cast<int>(still.index), run.options,
                  StillUpscale::original, creative.width, creative.height, std::string("creative"));
    return replacedAll(name, "-original-", "-");
}

} // namespace

std::optional<EncodedImage> creativeVersionImage(const PackExportRun& run, const PackStill& still) {
    // A still taken from its creative file already is the creative picture.
    if (still.rescuedPicture || !still.frame.hasRescuedFile())
        return std::nullopt;
    const std::optional<QImage> creative = StillPixels::image(still.frame.rescuedPath);
    if (!creative)
        return std::nullopt;
    return encodedImage(*creative, run.options.stillFormat == StillFormat::png);
}

bool writeCreativeVersion(PackExportRun& run, const PackStill& still) {
    const std::optional<EncodedImage> creative = creativeVersionImage(run, still);
    if (!creative)
        return false;
    placeCreativeVersion(run, still, *creative);
    return true;
}

void placeCreativeVersion(PackExportRun& run, const PackStill& still, const EncodedImage& image) {
    const std::string name = creativeFileName(run, still, image);
    const fs::path file = run.folder(still.frame.isHero ? PackFolder::heroes : PackFolder::stills) / name;
    writeUnitImage(run.entry.writeImage, image, file);
    run.addFile(file);
    run.addRecord(stillUnitRecord(run, still, "creative_still", file, "Creative upscale"));

    if (still.frame.isHero) {
        // The social library's copy has no record, and losing it costs the pack nothing else.
        const fs::path copy = run.folder(PackFolder::stills) / name;
        try {
            copyUnitFile(file, copy);
            run.addFile(copy);
        } catch (const std::exception&) {
        }
    }
}

} // namespace quillmark::MediaExporter
