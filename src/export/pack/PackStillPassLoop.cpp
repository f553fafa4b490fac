/*
 * Runs the still pass: stills prepared ahead by PreparedStills are taken in list order and placed
 * on this thread. A still that was not found, failed its upscale or failed its file write is
 * logged, counted as skipped, and gets no further units. Otherwise the creative version, hero
 * social copy, proof, kept print picture and social sizes follow, and each failure among these is
 * reported while the still goes on. Cancelled always propagates. The pass throws cannotEncodeImage
 * when stills were listed but no still file was written.
 */
#include "export/pack/PackStillPassLoop.h"

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "export/clips/MediaExporterError.h"
#include "export/pack/PackStillPass.h"
#include "export/pack/PackStillPreparation.h"
#include "model/SocialFormat.h"
#include "model/StillUpscale.h"

namespace quillmark::MediaExporter {

namespace {

// The units after the still file: each failure is reported and the still goes on.
// The folder a still's file goes to; a still that was never written has no name.
std::filesystem::path stillFolder(const PackExportRun& run, const PackStill& still) {
    // Used as the log path for every unit of the still, including those placed after its file was
    // written.
    return run.folder(still.frame.isHero ? PackFolder::heroes : PackFolder::stills);
}

// A still whose file was not written: the cause goes to the failure log.
void skipStill(PackExportRun& run, const PackStill& still, const std::exception& cause) {
    logSkippedUnit(stillFolder(run, still), cause);
    ++run.skipped.stills;
}

void placeCopies(PackExportRun& run, const PreparedStill& prepared) {
    const PackStill& still = prepared.still;
    if (prepared.creative) {
        try {
            placeCreativeVersion(run, still, prepared.creative->get());
            // A written creative version counts as one more still file, matching
            // writeCreativeVersion's meaning of true.
            ++run.stillFilesWritten;
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& error) {
            logSkippedUnit(stillFolder(run, still), error);
            run.report("Saved the original still. The creative upscale could not be written.");
        }
    }
    if (still.frame.isHero) {
        try {
            writeHeroSocialCopy(run, still);
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& error) {
            logSkippedUnit(stillFolder(run, still), error);
            run.report("Saved the hero still. The social copy could not be written.");
        }
    }
    if (run.options.includeProofs) {
        run.throwIfCancelled();
        try {
            // get() rethrows an error met while preparing, so preparation failures are reported
            // here, in pack order, just like write failures.
            placeWatermarkedProof(run, still, prepared.proof.value().get());
            run.reportProgress("Writing proofs");
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& error) {
            logSkippedUnit(stillFolder(run, still), error);
            run.report(fmt::format("Skipped a proof. {}", error.what()));
        }
    }
}

void placeSocialSizes(PackExportRun& run, const PreparedStill& prepared) {
    for (std::size_t at = 0; at < run.stillSocialFormats.size(); ++at) {
        const SocialFormat format = run.stillSocialFormats[at];
        // Checked before each format, so a cancel stops the pass between sizes.
        run.throwIfCancelled();
        // Kept outside the try: a folder that cannot be made throws a file error that ends the
        // export instead of skipping one size.
        const std::filesystem::path folder = socialSizeFolder(run, format);
        try {
            placeStillSocialSize(run, prepared.still, format, folder, prepared.socialSizes.at(at).get());
            run.reportProgress(fmt::format("Writing {}", title(format)));
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& error) {
            logSkippedUnit(folder, error);
            run.report(fmt::format("Skipped {}. {}", title(format), error.what()));
        }
    }
}

void placeStill(PackExportRun& run, PreparedStill& prepared) {
    // Work left unfinished means the export ended: never report it as a failure.
    if (prepared.abandoned) {
        // A pending cancel throws its own error; otherwise a plain Cancelled still ends the pass
        // without a failure report.
        run.throwIfCancelled();
        throw Cancelled();
    }
    PackStill& still = prepared.still;
    // The shown count is 1-based: index 1 of five stills gives "Exporting still 2 of 5".
    still.openingText = fmt::format("Exporting still {} of {}", still.index + 1, run.stills.size());
    if (!prepared.found) {
        skipStill(
            run, still,
            std::runtime_error(
                "No full-resolution still could be read from the master or the pictures already saved."));
        run.report(fmt::format("Skipped {}. Quillmark could not read a full-resolution still.",
                               still.frame.timecode()));
        return;
    }
    still.openingMessage = withFallbackNote(still.openingText, false, still.savedPicture);
    run.report(still.openingMessage);

    if (prepared.upscaleFailure) {
        skipStill(run, still, std::runtime_error(*prepared.upscaleFailure));
        run.report(fmt::format("{} could not finish {}. {}", menuTitle(run.options.stillUpscale),
                               still.frame.timecode(), *prepared.upscaleFailure));
        return;
    }

    try {
        placeStillFile(run, still, prepared.stillFile.get());
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& error) {
        skipStill(run, still, error);
        run.report(fmt::format("{} failed. {}", still.openingText, error.what()));
        return;
    }

    placeCopies(run, prepared);
    // Moved rather than copied, so only print stills keep their picture and the still's own
    // picture is empty from here on.
    if (run.options.includePrint && run.printStillIDs.contains(still.frame.id))
        run.printPictures[still.frame.id] = std::move(still.picture);
    // One progress step for the still file, reported after its copies and before its social sizes.
    run.reportProgress(still.openingMessage);
    placeSocialSizes(run, prepared);
}

} // namespace

void runStillPass(PackExportRun& run, FrameGenerator& frames) {
    run.stillFilesWritten = 0;
    {
        // Leaving this scope, stills prepared ahead and not yet taken are dropped.
        PreparedStills prepared(run, frames);
        for (std::size_t index = 0; index < run.stills.size(); ++index) {
            run.throwIfCancelled();
            // Stills are taken strictly in index order, one at a time, each placed before the next
            // is taken.
            PreparedStill still = prepared.take(index);
            placeStill(run, still);
        }
    }
    // A pass with no stills does not throw; one with stills where every still file failed does.
    if (!run.stills.empty() && run.stillFilesWritten == 0)
        throw MediaExporterError::cannotEncodeImage();
}

} // namespace quillmark::MediaExporter
