/*
 * Applies a finished still analysis to a project and maps progress sentences to skip-control
 * changes. applyAnalysis either merges the result's stills and motions directly or, for a person
 * search, goes through applyPersonSearch. That path resolves the person, reconciles the stills,
 * tags those showing the person and plans motions from fresh stills. Beats, energy, a first
 * transcript and the master's size follow in both cases. fillFacePrints supplies the prints those
 * matches compare. Each SkipChange function tests preparation messages before the stage's own
 * sentences.
 */
#include "pipeline/PackAnalysis.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "analysis/audio/MotionCandidates.h"
#include "analysis/audio/ProgressTexts.h"
#include "analysis/frames/LocalMediaTagger.h"
#include "analysis/frames/ProgressTexts.h"
#include "model/DisplayTexts.h"
#include "model/FrameMotionLists.h"
#include "pipeline/PackJob.h"
#include "pipeline/PackProgressTexts.h"

namespace quillmark {

namespace {

bool startsWithAny(std::string_view message, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view prefix) { return message.starts_with(prefix); });
}

bool equalsAny(std::string_view message, std::initializer_list<std::string_view> texts) {
    return std::find(texts.begin(), texts.end(), message) != texts.end();
}

bool lists(const std::vector<Uuid>& ids, const std::optional<Uuid>& id) {
    return id && std::find(ids.begin(), ids.end(), *id) != ids.end();
}

// A still shows the person when it already lists their id or when any of its face prints matches
// the search print; with no person found, only the print can match.
bool showsPerson(const CandidateFrame& frame, const PersonSearch& search, const std::optional<Uuid>& person) {
    return lists(frame.personIDs, person) || LocalMediaTagger::matchesAny(search.print, frame.facePrints);
}

std::set<Uuid> framesShowing(const std::vector<CandidateFrame>& frames, const PersonSearch& search,
                             const std::optional<Uuid>& person) {
    std::set<Uuid> ids;
    for (const auto& frame : frames)
        if (showsPerson(frame, search, person))
            ids.insert(frame.id);
    return ids;
}

void applyPersonSearch(QuillmarkProject& project, const MediaAnalysisResult& result,
                       const PersonSearch& search, const std::vector<CandidateFrame>& startFrames) {
    // An explicit person id wins; otherwise the print is matched against the project's people,
    // which may still find no one.
    std::optional<Uuid> person = search.personID;
    if (!person)
        person = LocalMediaTagger::matchPeople(search.print, project.people);

    // reconcileFrames gets the result stills showing the person before any tagging. The set is
    // then taken again over the reconciled list, because the merged stills can differ from the
    // result's.
    project.frames =
        reconcileFrames(startFrames, result.frames, person, framesShowing(result.frames, search, person));
    const std::set<Uuid> showing = framesShowing(project.frames, search, person);
    if (person)
        for (auto& frame : project.frames)
            if (showing.contains(frame.id))
                frame = addingPerson(frame, person);

    // personStills holds the stills showing the person plus every fresh still. clipStills keeps
    // only the fresh ones and, when a person is known, only those listing the person's id, which
    // the tagging above has just added.
    std::vector<CandidateFrame> personStills;
    for (const auto& frame : project.frames)
        if (showing.contains(frame.id) || frame.isFresh)
            personStills.push_back(frame);
    std::vector<CandidateFrame> clipStills;
    for (const auto& frame : personStills)
        if (frame.isFresh && (!person || lists(frame.personIDs, person)))
            clipStills.push_back(frame);

    std::vector<MotionCandidate> fresh;
    if (!clipStills.empty()) {
        // Duration is at least one second even when neither side knows it (0 and 0 give 1.0), and
        // at least six motions are asked for (a config of 2 still plans up to 6).
        const double duration = std::max({project.sourceDuration, result.duration, 1.0});
        const PackConfig config = effectivePackConfig(project);
        const ClipSecondsRange lengths = clipSecondsRange(project.preset);
        fresh = frameMotionCandidates(clipStills, project.transcript, std::max(config.motionCount, 6),
                                      duration, lengths.minimum, lengths.maximum);
        for (auto& motion : fresh)
            motion = addingPerson(motion, person);
    }
    project.motions = mergeMotions(project.motions, fresh);

    // Without a person there is nothing to tag, so the merged motions stand as they are.
    if (!person)
        return;
    // Every motion, old or new, gets the person when a still listing them lies in its span, ends
    // included. For example, a motion starting at 10 s lasting 4 s covers stills at 10, 12 and 14
    // s.
    for (auto& motion : project.motions) {
        const bool covers =
            std::any_of(personStills.begin(), personStills.end(), [&](const CandidateFrame& still) {
                return lists(still.personIDs, person) && still.timestamp >= motion.start &&
                       still.timestamp <= motion.start + motion.duration;
            });
        if (covers)
            motion = addingPerson(motion, person);
    }
}

} // namespace

void fillFacePrints(std::vector<CandidateFrame>& frames) {
    std::error_code error;
    for (auto& frame : frames) {
        // Skips stills that already have prints, have no thumbnail path, or whose thumbnail is
        // missing; with the error_code overload a file-system error counts as missing instead of
        // throwing.
        if (!frame.facePrints.empty() || frame.thumbnailPath.empty() ||
            !std::filesystem::exists(frame.thumbnailPath, error))
            continue;
        const std::optional<QImage> picture = LocalMediaTagger::image(frame.thumbnailPath);
        if (!picture)
            continue;
        // Each detected face adds one print, so a thumbnail with no face leaves the list empty and
        // the still is looked at again on a later call.
        for (const auto& face : LocalMediaTagger::detectFaces(*picture))
            frame.facePrints.push_back(face.printData);
    }
}

void applyAnalysis(QuillmarkProject& project, const MediaAnalysisResult& result,
                   const std::optional<PersonSearch>& person, const std::vector<CandidateFrame>& startFrames,
                   bool emptyResult) {
    if (person) {
        applyPersonSearch(project, result, *person, startFrames);
    } else {
        project.frames = mergeFrames(project.frames, result.frames, startFrames);
        // With no start stills the result's motions replace the project's list, marked true;
        // otherwise they merge into the existing motions.
        project.motions = startFrames.empty() ? markMotions(result.motions, true)
                                              : mergeMotions(project.motions, result.motions);
    }
    if (!emptyResult) {
        project.actionBeats = result.actionBeats;
        project.audioEnergy = result.energy;
    }
    // The transcript is taken only when the project has none, so a transcript already present is
    // never overwritten here.
    if (project.transcript.empty()) {
        project.transcript = result.transcript;
        project.transcriptStatus = result.transcriptStatus;
    }
    // A zero duration means the master was not measured, so duration and size stay. The size is
    // rounded to whole pixels (1919.6 gives 1920).
    if (result.duration > 0) {
        project.sourceDuration = result.duration;
        project.sourceWidth = static_cast<std::int64_t>(std::lround(result.sourceSize.width));
        project.sourceHeight = static_cast<std::int64_t>(std::lround(result.sourceSize.height));
    }
}

SkipChange scoringSkipChange(std::string_view message) {
    // Preparation is checked first, so a sentence matching both preparation and stage work clears
    // the control.
    if (isPreparationStatus(message))
        return SkipChange::clear;
    // The prefixes match any sentence beginning with them, while the two equalsAny texts must
    // match whole.
    if (startsWithAny(message, {FrameProgressTexts::scoringStills, PackProgressTexts::generatingHeroStills,
                                FrameProgressTexts::heroStills, AudioProgressTexts::mappingAudioEnergy}) ||
        equalsAny(message,
                  {FrameProgressTexts::usingSavedAudioEnergy, FrameProgressTexts::scoredStillsOnTheWall}))
        return SkipChange::set;
    return SkipChange::keep;
}

SkipChange lyricSkipChange(std::string_view message) {
    if (isPreparationStatus(message))
        return SkipChange::clear;
    if (startsWithAny(message,
                      {AudioProgressTexts::transcribingLyrics, AudioProgressTexts::mappingAudioEnergy}) ||
        equalsAny(message, {AudioProgressTexts::readingAudio, AudioProgressTexts::retryingTranscription,
                            PackProgressTexts::cuttingClips}))
        return SkipChange::set;
    return SkipChange::keep;
}

SkipChange clipSkipChange(std::string_view message) {
    if (isPreparationStatus(message))
        return SkipChange::clear;
    if (message.starts_with(PackProgressTexts::buildingClips))
        return SkipChange::set;
    return SkipChange::keep;
}

} // namespace quillmark
