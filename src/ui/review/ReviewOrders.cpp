/*
 * Sorts candidate lists and builds the stepping lists the review walks. Every sort is
 * std::stable_sort, so items that compare equal keep their incoming order. The inspectable lists
 * are rebuilt from AppState's filtered views on each call, so they always reflect the current
 * filters.
 */
#include "ui/review/ReviewOrders.h"

#include <cmath>

#include "app/AppState.h"
#include "model/FrameMotionLists.h"

namespace quillmark {
void sortStillsForHeroTab(std::vector<CandidateFrame>& frames) {
    std::stable_sort(frames.begin(), frames.end(), [](const CandidateFrame& a, const CandidateFrame& b) {
        // A hero compares before a non-hero: when the flags differ the result is simply whether a
        // is the hero.
        if (a.isHero != b.isHero)
            return a.isHero;
        // overall() is clamped to 0…1 and reads a non-number as 0.
        const double scoreA = a.scores.overall();
        const double scoreB = b.scores.overall();
        if (scoreA != scoreB)
            return scoreA > scoreB;
        // Equal scores fall back to time order.
        return earlierTime(a.timestamp, b.timestamp);
    });
}

void sortByTime(std::vector<CandidateFrame>& frames) {
    std::stable_sort(frames.begin(), frames.end(), [](const CandidateFrame& a, const CandidateFrame& b) {
        return earlierTime(a.timestamp, b.timestamp);
    });
}

void sortByTime(std::vector<MotionCandidate>& motions) {
    std::stable_sort(motions.begin(), motions.end(), [](const MotionCandidate& a, const MotionCandidate& b) {
        return earlierTime(a.start, b.start);
    });
}

std::vector<std::string> clipFilePaths(const std::vector<MotionCandidate>& motions) {
    std::vector<std::string> paths;
    // One path per clip, in input order; duplicate paths are kept.
    for (const MotionCandidate& motion : motions)
        paths.push_back(motion.filePath);
    return paths;
}

std::vector<std::string> versionPaths(const std::vector<StillPixels::Version>& versions) {
    std::vector<std::string> paths;
    for (const StillPixels::Version& version : versions)
        paths.push_back(version.path);
    return paths;
}

std::vector<CandidateFrame> inspectableStills(const AppState& state, ReviewSection tab) {
    const QuillmarkProject* project = state.selectedProject();
    if (project == nullptr)
        return {};
    // The filtered stills keep the project's order on every tab except Hero.
    std::vector<CandidateFrame> stills = state.visibleFrames(project->frames);
    if (tab == ReviewSection::hero)
        sortStillsForHeroTab(stills);
    return stills;
}

std::vector<MotionCandidate> inspectableClips(const AppState& state) {
    const QuillmarkProject* project = state.selectedProject();
    if (project == nullptr)
        return {};
    std::vector<MotionCandidate> clips = state.visibleMotions(project->motions);
    // Clips are in time order whatever tab is showing.
    sortByTime(clips);
    return clips;
}

Neighbours neighbourIDs(const Uuid& id, const std::vector<Uuid>& ordered) {
    // Linear search; if an id appears twice, its first position is used.
    const auto at = std::find(ordered.begin(), ordered.end(), id);
    if (at == ordered.end())
        return {};
    Neighbours around;
    // For [a, b, c] and id a: no previous, next is b; for c: previous is b, no next.
    if (at != ordered.begin())
        around.previous = *std::prev(at);
    if (std::next(at) != ordered.end())
        around.next = *std::next(at);
    return around;
}

} // namespace quillmark
