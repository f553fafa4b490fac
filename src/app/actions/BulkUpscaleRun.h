#pragma once

// The pieces of "Upscale all stills" that need no application model: the
// texts of a run, its tally, and one still through the local pipeline.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "app/actions/BulkUpscaleChoice.h"
#include "model/CandidateFrame.h"
#include "pipeline/MasterFrame.h"

namespace quillmark {

// What a run found, handed from its worker to its end on the main thread.
struct BulkUpscaleTally {
    std::string title;
    std::size_t skippedAtStart = 0;
    std::size_t written = 0;
    std::vector<std::string> failures; // one per still that did not finish, in order
    bool blocked = false;              // a creative upscale declined to work
    bool stopped = false;
    std::string fault; // what ended the run early, when something did
};

inline constexpr std::string_view nothingToUpscaleMessage = "Nothing to upscale yet.";
inline constexpr std::string_view noStillsToUpscaleMessage = "No stills to upscale.";
inline constexpr std::string_view upscaleStoppedMessage = "Upscale stopped. Stills already written stay.";

// "Every still already has <title>."
std::string everyStillHasMessage(std::string_view title);
// The run's own lines open with its title: bulkUpscaleSummary knows by that
// opening that the status line still shows the run.
// "<title> · 1 of <count>", or "<title> · skipping <n> already done".
std::string bulkUpscaleStartLine(std::string_view title, std::size_t count, std::size_t skippedAtStart);
// "<title> · <position + 1> of <total>".
std::string bulkUpscaleProgressLine(std::string_view title, std::size_t position, std::size_t total);
// "<title> could not finish <timecode>."
std::string creativeUnfinishedLine(std::string_view title, const CandidateFrame& frame);

// The status line at the end of a run: the fault that ended it early, when
// one did; none when it stays as it is (a run
// that a creative upscale declined, unless its own progress line is still
// showing, which `rescueBanner` then replaces).
std::optional<std::string> bulkUpscaleSummary(const BulkUpscaleTally& tally, std::string_view statusMessage,
                                              std::string_view rescueBanner);

// The still's full-size picture (from disk, else grabbed from `master`), cut
// to its crop, upscaled by `engine` and stored under its upscale name.
// Throws the error of the failing step; Cancelled when `stop` comes first
// (nothing is written then). Runs on a worker.
void upscaleOneStill(const CandidateFrame& frame, StillUpscale engine, int masterWidth, int masterHeight,
                     const std::filesystem::path& cacheFolder, const MasterFrameSource& master,
                     double strength, std::stop_token stop);

} // namespace quillmark
