/*
 * Applies a finished pack job to a project in a fixed order. It ranks stills and tops up clips
 * from them, then tops up clips from audio, marks heroes, rebuilds the lyric and action timeline
 * and detects song sections. After that it packs social versions and finally sets the ready phase
 * at full progress. Each step reads what the earlier ones wrote, so the timeline sees the ranked
 * stills and topped-up clips, and the packing sees the sections just detected. The packing runs
 * one batch per selected section range and hands each batch every version made so far.
 */
#include "pipeline/ApplyPackJob.h"

#include <algorithm>

#include "analysis/audio/ActionTimeline.h"
#include "analysis/audio/MotionCandidates.h"
#include "analysis/frames/HeroPicks.h"
#include "analysis/frames/StillRanking.h"
#include "model/FrameMotionLists.h"
#include "model/PeopleAndTags.h"
#include "social/SocialPlanning.h"

namespace quillmark {

namespace {

double masterLength(const QuillmarkProject& project) {
    // A master of zero or unknown length counts as 1 s, so the ranges and clip times below always
    // span some time.
    return std::max(project.sourceDuration, 1.0);
}

SongSection::Range socialRange(const QuillmarkProject& project) {
    // The project's social range, derived from the names of the selected sections and the stored
    // start and duration, clamped to the master length.
    return SongSection::clampedRange(SongSection::names(SongSection::selected(project.socialSections)),
                                     project.socialRangeStart, project.socialRangeDuration,
                                     masterLength(project));
}

} // namespace

SocialVersion socialVersionWithPoster(SocialVersion version, const QuillmarkProject& project) {
    // A poster that is already set is kept; only an empty one is filled.
    if (version.posterPath.empty())
        version.posterPath = posterImagePath(version, project.frames);
    return version;
}

std::vector<SocialVersion> packSocialVersions(const QuillmarkProject& project,
                                              const std::vector<SocialVersion>& existing) {
    const auto range = socialRange(project);
    const auto ranges = SongSection::selectedRanges(project.socialSections, range.lower, range.upper);
    // No ranges still counts as one, so the division never divides by zero, but the loop then
    // makes nothing. Worked: one range gives 12 per range, two give 6, three give 4, and five give
    // max(12/5 = 2, 4) = 4.
    const std::size_t rangeCount = std::max<std::size_t>(ranges.size(), 1);
    const std::size_t perRange = std::max<std::size_t>(12 / rangeCount, 4);

    // `made` starts as the existing versions and grows with every new one, so each batch is built
    // knowing all recipes taken so far. `added` collects only this run's versions, which are
    // returned.
    std::vector<SocialVersion> made = existing;
    std::vector<SocialVersion> added;
    for (const auto& section : ranges) {
        const SocialBatch batch{project.enabledCaptionStyles,
                                project.enabledCaptionFonts,
                                project.enabledLooks,
                                project.enabledFramings,
                                project.socialPacing,
                                project.transcript,
                                project.audioEnergy,
                                project.frames,
                                masterLength(project),
                                visualSourceCount(project),
                                section.range.lower,
                                section.range.upper - section.range.lower,
                                perRange,
                                section.name,
                                made};
        for (auto version : makeSocialVersions(batch)) {
            version = socialVersionWithPoster(std::move(version), project);
            version.isFresh = true;
            made.push_back(version);
            added.push_back(std::move(version));
        }
    }
    return added;
}

void applyPackJob(QuillmarkProject& project, const PackJob& job) {
    const PackConfig config = effectivePackConfig(project);
    const double length = masterLength(project);
    const auto clipLength = clipSecondsRange(project.preset);

    if ((job.picture || job.refreshPicture) && !project.frames.empty()) {
        // Stills are ranked only when social versions are wanted. Clips are topped up from stills
        // only while there are fewer than the configured count.
        if (config.socialCount >= 1)
            project.frames = rankFrames(project.frames);
        if (config.motionCount >= 1 && project.motions.size() < static_cast<std::size_t>(config.motionCount))
            project.motions = mergeMotions(
                project.motions, frameMotionCandidates(project.frames, project.transcript, config.motionCount,
                                                       length, clipLength.minimum, clipLength.maximum));
    }
    if (job.writeMotionFiles || job.timeline || job.transcribe || job.stems) {
        // The audio top-up aims for at least 6 clips even when the configured count is smaller,
        // and it merges nothing when audio gives no candidates.
        const int limit = std::max(config.motionCount, 6);
        if (project.motions.size() < static_cast<std::size_t>(limit)) {
            const auto fromAudio = audioMotionCandidates(project.audioEnergy, project.transcript, limit,
                                                         length, clipLength.minimum, clipLength.maximum);
            if (!fromAudio.empty())
                project.motions = mergeMotions(project.motions, markMotions(fromAudio, true));
        }
    }
    if (job.markHeroes && !project.frames.empty())
        project.frames = selectHeroFrames(project.frames, std::max(config.heroCount, 0));
    if (job.timeline) {
        project.frames = annotateFrames(project.frames, project.transcript, project.audioEnergy);
        project.actionBeats = buildActionBeats(project.frames, project.motions, project.transcript,
                                               project.audioEnergy, length);
    }
    // Sections are detected on every job, whatever its flags, from the current energy and
    // transcript, with the previous sections passed in.
    project.socialSections = SongSection::detectSections(project.audioEnergy, project.transcript,
                                                         project.socialSections, project.preset, length);
    // Replace packs against an empty list and drops the old versions. Add first clears every fresh
    // flag, so only this run's versions end up fresh, then appends the new ones after the old.
    if (job.socialReplace) {
        project.socialVersions = packSocialVersions(project, {});
    } else if (job.socialAdd) {
        for (auto& version : project.socialVersions)
            version.isFresh = false;
        auto added = packSocialVersions(project, project.socialVersions);
        project.socialVersions.insert(project.socialVersions.end(), std::make_move_iterator(added.begin()),
                                      std::make_move_iterator(added.end()));
    }
    project.phase = JobPhase::ready;
    project.progress = 1.0;
}

} // namespace quillmark
