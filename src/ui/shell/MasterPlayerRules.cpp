/*
 * Pure functions behind the master player. Each takes plain values or a project and returns a
 * number, an optional or a text, and keeps no state of its own. NaN and infinity are turned into
 * zero or into "none" rather than passed on.
 */
#include "ui/shell/MasterPlayerRules.h"

#include <algorithm>
#include <cmath>

#include "log/FailureTexts.h"
#include "model/DisplayTexts.h"
#include "model/SongSection.h"

namespace quillmark {
namespace {

// NaN and infinity become 0, so in stripDuration they can never beat the 0.5 floor or a real
// length.
double finiteOrZero(double value) {
    return std::isfinite(value) ? value : 0;
}

} // namespace

double stripDuration(double playerSeconds, double sourceDuration) {
    // The 0.5 floor keeps the strip from ever having zero length. For example, player NaN with
    // stored 0 gives 0.5, and player 12.3 with stored 12 gives 12.3.
    return std::max({finiteOrZero(playerSeconds), finiteOrZero(sourceDuration), 0.5});
}

std::optional<StripRange> shownRange(const QuillmarkProject& project, double duration) {
    if (!project.hasSocialRange())
        return std::nullopt;
    // The stored start and length are clamped against the selected sections and the given
    // duration, so the range shown can differ from the stored one.
    const auto names = SongSection::names(SongSection::selected(project.socialSections));
    const auto range =
        SongSection::clampedRange(names, project.socialRangeStart, project.socialRangeDuration, duration);
    return StripRange{range.lower, range.upper};
}

std::string rangeSummary(const QuillmarkProject& project, double duration) {
    if (const auto range = shownRange(project, duration))
        return "In " + clockText(range->in) + "  \u2013  Out " + clockText(range->out);
    // Without a stored range, the summary spans the whole given duration from zero.
    return "All  " + clockText(0) + "  \u2013  " + clockText(duration);
}

std::string rangeHint(const QuillmarkProject& project) {
    if (!project.frames.empty())
        return "Full master is loaded. I and O trim the next job \u2014 they are not a video picker.";
    return "In\u2013Out is what gets analyzed and what the wall builds.";
}

std::optional<double> correctedDuration(double playerSeconds, double storedSeconds) {
    // Lengths of 2 s or less, NaN and infinity are never returned. For example, player 10.4
    // against stored 10 is within 0.5 s and gives none, while 10.6 gives 10.6. A non-finite stored
    // value lets any finite player length over 2 s through.
    if (!std::isfinite(playerSeconds) || playerSeconds <= 2)
        return std::nullopt;
    if (std::isfinite(storedSeconds) && playerSeconds <= storedSeconds + 0.5)
        return std::nullopt;
    return playerSeconds;
}

std::optional<double> firstStillJump(const std::vector<CandidateFrame>& frames, double playerSeconds) {
    // Written as !(x > 1) so that a NaN player length also gives none.
    if (!(playerSeconds > 1) || frames.empty())
        return std::nullopt;
    // Once any still is a hero, only hero stills compete for the earliest; otherwise every still
    // does. Non-finite timestamps are skipped either way.
    const bool anyHero = std::any_of(frames.begin(), frames.end(), [](const auto& f) { return f.isHero; });
    std::optional<double> first;
    for (const CandidateFrame& frame : frames)
        if ((!anyHero || frame.isHero) && std::isfinite(frame.timestamp) &&
            (!first || frame.timestamp < *first))
            first = frame.timestamp;
    // An earliest still at or before 1 s gives no jump. For example, hero stills at 0.8 and 5 give
    // none, because 0.8 is the earliest.
    if (!first || *first <= 1)
        return std::nullopt;
    return first;
}

PlayerPicture playerPicture(bool cannotPreview, bool hasStills) {
    if (!cannotPreview)
        return PlayerPicture::video;
    return hasStills ? PlayerPicture::nearestStill : PlayerPicture::messageCard;
}

std::string playerFailureText(const std::string& failureMessage) {
    return failureMessage.empty() ? std::string(FailureTexts::cannotReadFile) : failureMessage;
}

std::optional<std::string> av1Caption(bool isAV1, bool cannotPreview) {
    if (!isAV1)
        return std::nullopt;
    return cannotPreview ? std::string(FailureTexts::cannotDecodeAV1) : std::string("AV1 master.");
}

MuteButtonTexts muteButtonTexts(const MasterTransportAudio& audio) {
    const std::string symbol(audio.symbolName());
    // Without an audible track the button is disabled, and both its help and its name give the
    // reason. Otherwise they name the action a press would take.
    if (audio.hasAudibleTrack == false)
        return {symbol, noAudioText, noAudioText, false};
    if (audio.muted)
        return {symbol, "Sound on", "Unmute master", true};
    return {symbol, "Sound off", "Mute master", true};
}

std::string playerAccessibleName(bool isPlaying) {
    return isPlaying ? "Pause master" : "Play master";
}

} // namespace quillmark
