/*
 * Derives pack jobs from a project's state. Each PackRequests builder sets the flags one review
 * action needs, judging stills, motions and transcript through effectivePackConfig and
 * stillsFallShort. songOnlyJob then strips the picture work for a project without a master.
 */
#include "pipeline/PackJob.h"

#include <algorithm>

namespace quillmark {

PackConfig effectivePackConfig(const QuillmarkProject& project) {
    return project.pack.preset == project.preset ? project.pack : PackConfig(project.preset);
}

bool stillsFallShort(const QuillmarkProject& project) {
    // At least eight stills are wanted; socialCount 40 wants 10, socialCount 20 still wants 8.
    const auto wanted = static_cast<std::size_t>(std::max(8, effectivePackConfig(project).socialCount / 4));
    return project.frames.size() < wanted || project.needsFramesForSocialRange();
}

namespace PackRequests {

std::optional<PackJob> runPack(const QuillmarkProject& project) {
    PackJob job;
    // A master takes precedence, so a project holding both master and song gets the master's
    // configured job.
    if (project.sourceBookmark) {
        const PackConfig config = effectivePackConfig(project);
        job.picture = config.heroCount > 0 || config.socialCount > 0 || config.motionCount > 0;
        const auto stillsWanted = static_cast<std::size_t>(std::max(8, config.socialCount / 4));
        // A motionCount of 0 or 1 wants one motion; 6 wants 3.
        const auto motionsWanted =
            static_cast<std::size_t>(config.motionCount > 1 ? config.motionCount / 2 : 1);
        // A refresh is only asked for when the picture stage runs at all.
        job.refreshPicture =
            job.picture && (project.frames.size() < stillsWanted || project.motions.size() < motionsWanted ||
                            project.needsFramesForSocialRange());
        job.stems = config.includesStems;
        job.transcribe = config.includesLyrics;
        job.timeline = true;
        job.markHeroes = config.heroCount > 0;
        job.socialAdd = config.includesSocialVerticals;
        job.writeMotionFiles = config.motionCount > 0;
        return job;
    }
    if (project.audioBookmark) {
        // A song alone gets all audio work and no picture stage.
        job.stems = job.transcribe = job.timeline = job.writeMotionFiles = true;
        return job;
    }
    return std::nullopt;
}

PackJob continuePack(const QuillmarkProject& project) {
    PackJob job;
    job.refreshPicture = project.needsFramesForSocialRange();
    job.markHeroes = true;
    job.writeMotionFiles = true;
    return job;
}

PackJob analyzeBestMoments(const QuillmarkProject* project) {
    PackJob job;
    job.picture = true;
    // A refresh only when stills exist but fall short; with none, the picture stage is a first
    // scoring.
    job.refreshPicture = project != nullptr && !project->frames.empty() && stillsFallShort(*project);
    job.markHeroes = true;
    job.writeMotionFiles = true;
    return job;
}

PackJob selectHeroes(const QuillmarkProject* project) {
    PackJob job;
    job.picture = project != nullptr && project->frames.empty();
    job.markHeroes = true;
    return job;
}

PackJob scoreStills(const QuillmarkProject* project) {
    PackJob job;
    if (project == nullptr) {
        job.picture = true;
    } else if (stillsFallShort(*project)) {
        job.picture = true;
        job.refreshPicture = !project->frames.empty();
    }
    return job;
}

PackJob buildLyricTimeline(const QuillmarkProject* project) {
    PackJob job;
    job.transcribe = project != nullptr && project->transcript.empty();
    job.timeline = true;
    return job;
}

PackJob analyzeTimeline(const QuillmarkProject* project) {
    PackJob job;
    job.picture = project != nullptr && project->frames.empty();
    job.timeline = true;
    return job;
}

PackJob runBatch(const QuillmarkProject* project) {
    const bool stale = project == nullptr || stillsFallShort(*project);
    const bool noClips = project != nullptr && project->motions.empty();
    PackJob job;
    job.picture = stale || noClips;
    // A project with no clips forces a refresh even when its stills are enough.
    job.refreshPicture = (stale && project != nullptr && !project->frames.empty()) || noClips;
    job.transcribe = project != nullptr && project->transcript.empty();
    job.markHeroes = job.socialAdd = job.writeMotionFiles = true;
    return job;
}

} // namespace PackRequests

PackJob songOnlyJob(PackJob job) {
    job.picture = job.refreshPicture = job.markHeroes = false;
    job.socialAdd = job.socialReplace = job.findMore = false;
    job.personPrint.reset();
    job.personID.reset();
    // A request left with none of the four audio flags asks for all four.
    if (!job.stems && !job.transcribe && !job.timeline && !job.writeMotionFiles)
        job.stems = job.transcribe = job.timeline = job.writeMotionFiles = true;
    return job;
}

} // namespace quillmark
