/*
 * Builds the status texts of a bulk upscale run and pushes one still through source, crop, upscale
 * and cache write. The start, progress and unfinished lines all open with the run's title, which
 * bulkUpscaleSummary later uses to tell whether the status line still shows this run.
 */
#include "app/actions/BulkUpscaleRun.h"

#include <fmt/format.h>

#include "app/actions/SourceImage.h"
#include "platform/foundation/Cancelled.h"
#include "stills/pictures/StillCrop.h"
#include "stills/upscale/LocalUpscaler.h"
#include "stills/upscale/UpscaledStillWriter.h"

namespace quillmark {

std::string everyStillHasMessage(std::string_view title) {
    return fmt::format("Every still already has {}.", title);
}

// With nothing skipped, counting starts at one, e.g. 12 stills give "<title> · 1 of 12"; otherwise
// the skipped count is shown instead of a position.
std::string bulkUpscaleStartLine(std::string_view title, std::size_t count, std::size_t skippedAtStart) {
    if (skippedAtStart == 0)
        return fmt::format("{} \u00b7 1 of {}", title, count);
    return fmt::format("{} \u00b7 skipping {} already done", title, skippedAtStart);
}

std::string bulkUpscaleProgressLine(std::string_view title, std::size_t position, std::size_t total) {
    // `position` is zero-based: position 0 of 12 reads "1 of 12".
    return fmt::format("{} \u00b7 {} of {}", title, position + 1, total);
}

std::string creativeUnfinishedLine(std::string_view title, const CandidateFrame& frame) {
    return fmt::format("{} could not finish {}.", title, frame.timecode());
}

std::optional<std::string> bulkUpscaleSummary(const BulkUpscaleTally& tally, std::string_view statusMessage,
                                              std::string_view rescueBanner) {
    // The outcomes are checked in this order: stopped, fault, blocked, failures, success; the
    // first that applies decides the line.
    if (tally.stopped)
        return std::string(upscaleStoppedMessage);
    if (!tally.fault.empty())
        return tally.fault;
    if (tally.blocked) {
        // A declined creative run replaces the status line only while that line still begins with
        // the run's title; any other message is left standing.
        if (statusMessage.starts_with(tally.title) && !rescueBanner.empty())
            return std::string(rescueBanner);
        return std::nullopt;
    }
    if (!tally.failures.empty()) {
        // The first failure is shown in full, and the count is added only when there are more,
        // e.g. three failures give "<first> 3 stills could not finish.".
        std::string line = tally.failures.front();
        if (tally.failures.size() > 1)
            line += fmt::format(" {} stills could not finish.", tally.failures.size());
        if (tally.skippedAtStart > 0)
            line += fmt::format(" {} already had {}.", tally.skippedAtStart, tally.title);
        return line;
    }
    if (tally.skippedAtStart == 0)
        return fmt::format("{} finished. {} written.", tally.title, tally.written);
    return fmt::format("{} finished. {} written, {} already on this computer.", tally.title, tally.written,
                       tally.skippedAtStart);
}

void upscaleOneStill(const CandidateFrame& frame, StillUpscale engine, int masterWidth, int masterHeight,
                     const std::filesystem::path& cacheFolder, const MasterFrameSource& master,
                     double strength, std::stop_token stop) {
    // The check before the source grab means a stop between stills costs no work; the check after
    // the upscale keeps a cancelled still from being written.
    checkStop(stop);
    const QImage source = sourceImage(frame, masterWidth, masterHeight, cacheFolder, master, stop);
    const QImage cropped = StillPixels::applyCrop(frame, source);
    const QImage upscaled = LocalUpscaler::upscale(cropped, engine, strength, stop);
    checkStop(stop);
    StillPixels::writeUpscaledStill(upscaled, cropped, frame, engine, cacheFolder, strength, stop);
}

} // namespace quillmark
