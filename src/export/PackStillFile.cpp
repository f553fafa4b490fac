/*
 * Writes one still's picture into the heroes or stills folder and then records it for the run: the
 * counters, the file list, a contact-sheet entry labelled with timecode and score summary, and a
 * manifest record. All bookkeeping comes after writeUnitImage, so a write that throws leaves
 * stillFile unset and nothing counted or listed. The name gets the picture's final size, so an
 * upscaled picture is named by its upscaled dimensions.
 */
#include <string>

#include "export/PackFileHelpers.h"
#include "export/PackStillPass.h"
#include "export/PackUnitFiles.h"
#include "model/VisualAction.h"

namespace quillmark::MediaExporter {

void writeStillFile(PackExportRun& run, PackStill& still) {
    const CandidateFrame& frame = still.frame;
    const std::filesystem::path folder = run.folder(frame.isHero ? PackFolder::heroes : PackFolder::stills);
    const std::string name = stillName(run.project, frame, static_cast<int>(still.index), run.options,
                                       still.appliedUpscale, still.picture.width(), still.picture.height());
    const std::filesystem::path file = folder / name;
    writeUnitImage(run.entry.writeImage, still.picture, file, run.options.stillFormat == StillFormat::png);
    still.stillFile = file;

    // Counts stills whose picture was a saved one rather than a frame of the master.
    if (still.savedPicture)
        ++run.savedStillFallbackCount;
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

} // namespace quillmark::MediaExporter
