/*
 * Exports every entry of run.stills in list order. For each still it takes the picture from
 * StillSources, upscales it unless it already is the creative upscale file, and writes the still
 * file. It then writes the creative version, hero social copy and proof, and after that the social
 * sizes. A failure after the picture is found is reported and skips only that unit or that still.
 * Every catch rethrows Cancelled, so a stop ends the whole pass. The pass throws cannotEncodeImage
 * when there were stills but not one still file was written.
 */
#include "export/PackStillPassLoop.h"

#include <exception>
#include <string>

#include <fmt/format.h>

#include "export/MediaExporterError.h"
#include "export/PackStillPass.h"
#include "export/PackStillSource.h"
#include "model/SocialFormat.h"
#include "model/StillUpscale.h"

namespace quillmark::MediaExporter {

namespace {

// The units after the still file: each failure is reported and the still goes on.
void writeCopies(PackExportRun& run, const PackStill& still) {
    // A rescued picture already is the creative upscale, so no second creative version is made
    // from it.
    if (!still.rescuedPicture) {
        try {
            // Only a true return adds to the count that decides whether the pass failed.
            if (writeCreativeVersion(run, still))
                ++run.stillFilesWritten;
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception&) {
            run.report("Saved the original still. The creative upscale could not be written.");
        }
    }
    if (still.frame.isHero) {
        try {
            writeHeroSocialCopy(run, still);
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception&) {
            run.report("Saved the hero still. The social copy could not be written.");
        }
    }
    // Proofs are optional; the cancel check keeps a stop from starting one more proof.
    if (run.options.includeProofs) {
        run.throwIfCancelled();
        try {
            writeWatermarkedProof(run, still);
            run.reportProgress("Writing proofs");
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& error) {
            run.report(fmt::format("Skipped a proof. {}", error.what()));
        }
    }
}

void writeSocialSizes(PackExportRun& run, const PackStill& still) {
    // Each format is tried on its own, so one failing size does not keep the later ones from being
    // written.
    for (SocialFormat format : run.stillSocialFormats) {
        run.throwIfCancelled();
        const std::filesystem::path folder = socialSizeFolder(run, format);
        try {
            writeStillSocialSize(run, still, format, folder);
            run.reportProgress(fmt::format("Writing {}", title(format)));
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& error) {
            run.report(fmt::format("Skipped {}. {}", title(format), error.what()));
        }
    }
}

void exportStill(PackExportRun& run, StillSources& sources, std::size_t index) {
    PackStill still;
    still.frame = run.stills[index];
    still.index = index;
    still.openingText = fmt::format("Exporting still {} of {}", index + 1, run.stills.size());

    std::optional<StillSource> source = sources.take(index);
    // No picture from any source skips the still with a report; the pass goes on with the next
    // index.
    if (!source) {
        run.report(fmt::format("Skipped {}. Quillmark could not read a full-resolution still.",
                               still.frame.timecode()));
        return;
    }
    still.picture = std::move(source->picture);
    still.sourceTime = source->sourceTime;
    still.savedPicture = source->savedPicture;
    still.rescuedPicture = source->rescuedPicture;
    still.openingMessage = withFallbackNote(still.openingText, false, still.savedPicture);
    run.report(still.openingMessage);

    // The upscaler may replace the picture and names the engine it applied, which feeds the
    // still's file name.
    if (!still.rescuedPicture) {
        // A cancellation the upscaler notices counts as its failure; the
        // export stops at the next check.
        try {
            auto [upscaled, engine] =
                run.entry.upscaledStill(still.picture, still.frame, false, run.options, run.stop);
            still.picture = std::move(upscaled);
            still.appliedUpscale = engine;
        } catch (const std::exception& error) {
            run.report(fmt::format("{} could not finish {}. {}", menuTitle(run.options.stillUpscale),
                                   still.frame.timecode(), error.what()));
            return;
        }
    }

    try {
        writeStillFile(run, still);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& error) {
        run.report(fmt::format("{} failed. {}", still.openingText, error.what()));
        return;
    }

    writeCopies(run, still);
    // The picture kept for print sheets is the upscaled one, and only for stills chosen for print.
    if (run.options.includePrint && run.printStillIDs.contains(still.frame.id))
        run.printPictures[still.frame.id] = still.picture;
    run.reportProgress(still.openingMessage);
    writeSocialSizes(run, still);
}

} // namespace

void runStillPass(PackExportRun& run, FrameGenerator& frames) {
    // Reset so the final check counts only files written in this pass.
    run.stillFilesWritten = 0;
    {
        // Leaving this scope, pictures found ahead and not yet taken are dropped.
        StillSources sources(run, frames);
        for (std::size_t index = 0; index < run.stills.size(); ++index) {
            run.throwIfCancelled();
            exportStill(run, sources, index);
        }
    }
    // With no stills the pass succeeds with zero files; only a non-empty list with nothing written
    // is an error.
    if (!run.stills.empty() && run.stillFilesWritten == 0)
        throw MediaExporterError::cannotEncodeImage();
}

} // namespace quillmark::MediaExporter
