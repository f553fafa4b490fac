/*
 * Maps each review tab to the texts and work its foot bar and empty state offer. The mappers hold
 * no state and return plain values: hints, titles, and `TabWork` pairs of a starter plus pack-job
 * flags. `startTabWork` is the one place that turns a `TabWork` into a call on the
 * `PackJobController`. `emptyStateAction` combines the tab's primary title with whether a master
 * exists and whether work is running.
 */
#include "ui/review/ReviewTabWork.h"

#include "app/pack/PackJobController.h"

namespace quillmark {

// Indexes the raw-value table by the tab's position, so the table's entries must follow the
// `ReviewSection` order; the tab at index 2, for example, gets entry 2's first field.
ViewDownloadSection viewDownloadSection(ReviewSection section) {
    const std::size_t position = reviewSectionIndex(section);
    return RawValueTable<ViewDownloadSection>::entries[position].first;
}

std::string generateMoreHint(ReviewSection section, std::optional<TranscriptStatus> transcript) {
    switch (section) {
    case ReviewSection::moments:
        return "Run another pass on this master.";
    case ReviewSection::hero:
        return "Scan again for more hero stills.";
    case ReviewSection::social:
        return "Scan again for more stills.";
    case ReviewSection::motion:
        return "Scan again for more clips.";
    // With no project the status is empty, so neither comparison below matches and the
    // re-transcribe hint shows.
    case ReviewSection::lyrics:
        if (transcript == TranscriptStatus::denied)
            return "Speech is off — stills still work; captions will be empty.";
        if (transcript == TranscriptStatus::noAudio)
            return "This file has no audio Quillmark can hear, so lyrics cannot be transcribed.";
        return "Re-transcribe lyrics from the vocal stem.";
    case ReviewSection::audio:
        return "Re-split vocals and instrumental.";
    case ReviewSection::timeline:
        return "Rebuild lyric and action groups.";
    case ReviewSection::batch:
        return "Add more 9:16 versions.";
    }
    // Reached only when `section` holds a value outside the enumerators; the result is an empty
    // string.
    return {};
}

std::string skipStepTitle(std::optional<PackStepSkip> step) {
    // An empty step falls back to stem split, so the button reads "Skip stem split" when nothing
    // can be skipped.
    switch (step.value_or(PackStepSkip::stemSplit)) {
    case PackStepSkip::stemSplit:
        return "Skip stem split";
    case PackStepSkip::lyrics:
        return "Skip lyrics";
    case PackStepSkip::scoring:
        return "Skip scoring";
    case PackStepSkip::clips:
        return "Skip clips";
    }
    return {};
}

// Moments, Lyrics and Audio fall to `default`, matching `generateMoreWork`, which returns the
// empty `TabWork` for those three.
bool showsGenerateMore(ReviewSection section) {
    switch (section) {
    case ReviewSection::hero:
    case ReviewSection::social:
    case ReviewSection::motion:
    case ReviewSection::timeline:
    case ReviewSection::batch:
        return true;
    default:
        return false;
    }
}

bool offersStillDownloadMenu(ReviewSection section) {
    return section == ReviewSection::hero || section == ReviewSection::social;
}

// The job starts default-constructed and only the listed flags are set. Hero is Social's flags
// plus `markHeroes`. Starters other than `startPack` carry a default job, so two such works with
// the same starter compare equal.
TabWork generateMoreWork(ReviewSection section) {
    PackJob job;
    switch (section) {
    case ReviewSection::hero:
        job.picture = job.refreshPicture = job.markHeroes = job.findMore = true;
        return {TabStarter::startPack, job};
    case ReviewSection::social:
        job.picture = job.refreshPicture = job.findMore = true;
        return {TabStarter::startPack, job};
    case ReviewSection::motion:
        return {TabStarter::findClips, {}};
    case ReviewSection::timeline:
        return {TabStarter::buildLyricTimeline, {}};
    case ReviewSection::batch:
        job.socialAdd = true;
        return {TabStarter::startPack, job};
    default:
        return {};
    }
}

std::optional<std::string> primaryActionTitle(ReviewSection section) {
    switch (section) {
    case ReviewSection::moments:
        return std::nullopt;
    case ReviewSection::hero:
        return "Generate heroes";
    case ReviewSection::social:
        return "Generate stills";
    case ReviewSection::motion:
        return "Generate clips";
    case ReviewSection::lyrics:
        return "Transcribe lyrics";
    case ReviewSection::audio:
        return "Split stems";
    case ReviewSection::timeline:
        return "Analyze timeline";
    case ReviewSection::batch:
        return "Generate social verticals";
    }
    return std::nullopt;
}

// Lyrics forces a fresh transcription and rebuilds the timeline in the same pack run; Audio forces
// the stem split. The other tabs use a dedicated starter with an empty job.
TabWork primaryWork(ReviewSection section) {
    PackJob job;
    switch (section) {
    case ReviewSection::moments:
        return {};
    case ReviewSection::hero:
        return {TabStarter::selectHeroes, {}};
    case ReviewSection::social:
        return {TabStarter::scoreStills, {}};
    case ReviewSection::motion:
        return {TabStarter::findClips, {}};
    case ReviewSection::lyrics:
        job.transcribe = job.forceTranscribe = job.timeline = true;
        return {TabStarter::startPack, job};
    case ReviewSection::audio:
        job.stems = job.forceStems = true;
        return {TabStarter::startPack, job};
    case ReviewSection::timeline:
        return {TabStarter::analyzeTimeline, {}};
    case ReviewSection::batch:
        return {TabStarter::runBatch, {}};
    }
    return {};
}

// Each case returns the controller call's `void` result, so the switch ends the function; `none`
// starts nothing.
void startTabWork(PackJobController& packJob, const TabWork& work) {
    switch (work.starter) {
    case TabStarter::none:
        return;
    case TabStarter::startPack:
        return packJob.startPack(work.job);
    case TabStarter::findClips:
        return packJob.findClips();
    case TabStarter::buildLyricTimeline:
        return packJob.buildLyricTimeline();
    case TabStarter::selectHeroes:
        return packJob.selectHeroes();
    case TabStarter::scoreStills:
        return packJob.scoreStills();
    case TabStarter::analyzeTimeline:
        return packJob.analyzeTimeline();
    case TabStarter::runBatch:
        return packJob.runBatch();
    }
}

EmptyStateAction emptyStateAction(ReviewSection section, bool hasMaster, bool busy,
                                  const std::string& statusMessage) {
    // Without a master every tab offers the master chooser, enabled even while busy and with no
    // caption.
    if (!hasMaster)
        return {.title = "Choose Master\u2026", .choosesMaster = true, .enabled = true, .caption = {}};
    EmptyStateAction action;
    action.title = primaryActionTitle(section);
    // Moments has no title, so the default action is returned: no button, disabled and no caption.
    if (!action.title)
        return action;
    action.enabled = !busy;
    // While busy the button is disabled and the caption shows the status line; an empty status,
    // for example, gives the caption "Working".
    if (busy)
        action.caption = statusMessage.empty() ? "Working" : statusMessage;
    return action;
}

} // namespace quillmark
