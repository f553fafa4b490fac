/*
 * Encodes a still's picture in the chosen still format and places it in the heroes or stills
 * folder. Placing it updates the run's counters, file list, contact-sheet cells and manifest.
 * writeStillFile does both halves on the caller's thread, while placeStillFile alone takes an
 * image prepared ahead.
 */
#include <string>

#include "export/clips/PackFileHelpers.h"
#include "export/pack/PackStillPass.h"
#include "export/pack/PackUnitFiles.h"
#include "model/VisualAction.h"

namespace quillmark::MediaExporter {

EncodedImage stillFileImage(const PackExportRun& run, const PackStill& still) {
    return encodedImage(still.picture, run.options.stillFormat == StillFormat::png);
}

void placeStillFile(PackExportRun& run, PackStill& still, const EncodedImage& image) {
    const CandidateFrame& frame = still.frame;
    const std::filesystem::path folder = run.folder(frame.isHero ? PackFolder::heroes : PackFolder::stills);
    // The name takes the encoded image's width and height, so it is known only after encoding.
    const std::string name = stillName(run.project, frame, static_cast<int>(still.index), run.options,
                                       still.appliedUpscale, image.width, image.height);
    const std::filesystem::path file = folder / name;
    writeUnitImage(run.entry.writeImage, image, file);
    // The proof and social-size units name their files from this path, so it must be set before
    // they are placed.
    still.stillFile = file;

    // The counters rise only after writeUnitImage returns, so a failed write leaves them
    // unchanged.
    if (still.savedPicture)
        ++run.savedStillFallbackCount;
    if (still.masterFrameFailed)
        ++run.masterFrameFailureCount;
    ++run.stillFilesWritten;
    run.addFile(file);
    const std::string summary = frame.scores.summaryLine();
    run.contactImages.push_back(ContactImage{file, frame.timecode() + "  " + summary});
    run.addRecord(ExportManifestRecord{
        .kind = frame.isHero ? "hero_still" : "social_still",
        .file = relativePath(file, run.stagingPath()),
        .sourceTimestamp = still.sourceTime,
        .duration = std::nullopt,
        .score = frame.scores.overall(),
        .reason = summary,
        .lyric = frame.lyric,
        .action = std::string(title(frame.visualAction)),
    });
}

void writeStillFile(PackExportRun& run, PackStill& still) {
    placeStillFile(run, still, stillFileImage(run, still));
}

} // namespace quillmark::MediaExporter
