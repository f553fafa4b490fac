/*
 * Works out, from a project and a job, what a pack run fixes at its start: the scoring window and
 * resume point, whether the picture is scored, which audio steps run, and the first status line.
 * packStartPoint and packAudioPlan produce the values that scoringStatus and firstPackStatus read,
 * so a caller computes those two first.
 */
#include "pipeline/PackJobContext.h"

#include <algorithm>

#include "analysis/audio/ProgressTexts.h"
#include "analysis/frames/ProgressTexts.h"
#include "model/DisplayTexts.h"
#include "pipeline/PackProgressTexts.h"

namespace quillmark {

PackStartPoint packStartPoint(const QuillmarkProject& project, const PackJob& job) {
    const auto range = SongSection::clampedRange(
        SongSection::names(SongSection::selected(project.socialSections)), project.socialRangeStart,
        project.socialRangeDuration, project.sourceDuration);
    // The window is the selected social sections clamped to the source duration; a find-more job
    // samples at 0.22 of each slot instead of 0.5.
    PackStartPoint start{range.lower, range.upper, std::nullopt, job.findMore ? 0.22 : 0.5};
    // Person-print jobs start at the window start, whatever stills exist.
    if (job.personPrint)
        return start;
    double last = 0;
    for (const auto& frame : project.frames)
        last = std::max(last, frame.timestamp);
    // Resumes only when the latest still lies more than 1 s past the window start and more than 2
    // s before its end: with a 10–70 s window, a last still at 40 resumes at 40, and one at 10.5
    // or 69 starts over. Resuming also puts the factor back to 0.5.
    if (last > range.lower + 1 && last < range.upper - 2 &&
        (project.needsFramesForSocialRange() || job.findMore)) {
        start.resumeTime = last;
        start.pictureFactor = 0.5;
    }
    return start;
}

bool scoresPicture(const QuillmarkProject& project, const PackJob& job) {
    return project.sourceBookmark.has_value() &&
           (job.refreshPicture || (job.picture && project.frames.empty()));
}

PackAudioPlan packAudioPlan(const QuillmarkProject& project, const PackJob& job, bool hasUsableStems) {
    PackAudioPlan plan;
    plan.usableStems = hasUsableStems && !job.forceStems;
    plan.completeTranscript = project.hasCompleteTranscript() && !job.forceTranscribe;
    plan.splitRuns = job.stems && !plan.usableStems;
    plan.transcriptionRuns = job.transcribe && !plan.completeTranscript;
    return plan;
}

std::string scoringStatus(const PackJob& job, const PackStartPoint& start) {
    return progressDetail(
        job.markHeroes ? PackProgressTexts::generatingHeroStills : FrameProgressTexts::scoringStills,
        std::nullopt, std::nullopt, start.resumeTime.value_or(start.windowStart), start.windowEnd);
}

std::string firstPackStatus(const PackJob& job, bool scoring, const PackStartPoint& start,
                            const PackAudioPlan& audio, bool hasMaster) {
    if (scoring)
        return scoringStatus(job, start);
    if (audio.splitRuns)
        return "Splitting stems";
    if (audio.transcriptionRuns)
        return std::string(AudioProgressTexts::transcribingLyrics);
    if (audio.usableStems)
        return audio.completeTranscript ? "Using existing transcript" : "Using existing vocals";
    if (audio.completeTranscript)
        return "Using existing transcript";
    if (job.writeMotionFiles)
        return std::string(hasMaster ? PackProgressTexts::cuttingClips : PackProgressTexts::buildingClips);
    if (job.markHeroes)
        return "Selecting heroes";
    return "Working";
}

} // namespace quillmark
