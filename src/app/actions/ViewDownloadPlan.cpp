/*
 * Builds the plan of one review tab's download and the name of its folder. makeViewDownloadPlan
 * chooses, for each section, which lists to fill. It reuses one shared filter that keeps the items
 * passing the fresh-only switch and the search, then orders them fresh first and by time. A
 * non-empty grid selection then narrows the stills, clips and 9:16 versions by id. Stems are
 * listed only when their files exist. The folder name joins the project's slug, the section's raw
 * value and the local calendar day.
 */
#include "app/actions/ViewDownloadPlan.h"

#include <algorithm>
#include <ctime>

#include <fmt/format.h>

#include "analysis/frames/DuplicateGroups.h"
#include "app/actions/DownloadNames.h"
#include "model/ProjectSearch.h"
#include "platform/foundation/QuietFiles.h"
#include "social/SocialViewRules.h"

namespace quillmark {

namespace {

// Shared by frames and motions: `matches` decides which items stay, and `time` gives the sort key
// (a frame's timestamp, a motion's start).
template <class Item, class Matches, class Time>
std::vector<Item> visible(const std::vector<Item>& items, bool freshOnly, Matches matches, Time time) {
    std::vector<Item> kept;
    for (const Item& item : items)
        if ((!freshOnly || item.isFresh) && matches(item))
            kept.push_back(item);
    // The stable sort puts fresh items before stale ones, and within each group earlier times come
    // first; items with equal times keep their input order. For example, stale at 5 s, fresh at 9
    // s and fresh at 2 s become fresh 2 s, fresh 9 s, stale 5 s.
    std::stable_sort(kept.begin(), kept.end(), [&](const Item& a, const Item& b) {
        if (a.isFresh != b.isFresh)
            return a.isFresh;
        return time(a) < time(b);
    });
    return kept;
}

} // namespace

std::string_view nothingToDownloadText(ViewDownloadSection section) {
    switch (section) {
    case ViewDownloadSection::desk:
        return "Nothing on the desk to download yet.";
    case ViewDownloadSection::hero:
        return "No hero stills on this tab to download.";
    case ViewDownloadSection::stills:
        return "No stills on this tab to download.";
    case ViewDownloadSection::clips:
        return "No clips on this tab to download.";
    case ViewDownloadSection::lyrics:
        return "No lyrics on this tab to download.";
    case ViewDownloadSection::audio:
        return "No stems on this tab to download.";
    case ViewDownloadSection::timeline:
        return "No timeline groups on this tab to download.";
    case ViewDownloadSection::batch:
        return "No 9:16 versions on this tab to download.";
    }
    // Reached only for a value outside the listed cases, which gets an empty view.
    return {};
}

// Only the item lists count; section and folderName are always set, so they never make a plan
// non-empty.
bool ViewDownloadPlan::isEmpty() const {
    return stills.empty() && clips.empty() && verticals.empty() && lyrics.empty() && beats.empty() &&
           stems.empty();
}

std::vector<CandidateFrame> filterFrames(const std::vector<CandidateFrame>& frames, std::string_view query,
                                         bool freshOnly, const std::vector<NamedPerson>& people) {
    return visible(
        frames, freshOnly, [&](const CandidateFrame& frame) { return matchesSearch(frame, query, people); },
        [](const CandidateFrame& frame) { return frame.timestamp; });
}

std::vector<MotionCandidate> filterMotions(const std::vector<MotionCandidate>& motions,
                                           std::string_view query, bool freshOnly,
                                           const std::vector<NamedPerson>& people,
                                           const std::vector<CandidateFrame>& frames) {
    return visible(
        motions, freshOnly,
        [&](const MotionCandidate& motion) { return matchesSearch(motion, query, people, frames); },
        [](const MotionCandidate& motion) { return motion.start; });
}

std::vector<ViewDownloadStem> downloadStems(const QuillmarkProject& project) {
    std::vector<ViewDownloadStem> stems;
    // Each pair points at one of the project's path members, so vocals always come before
    // instrumental. A stem is listed only when its path is set and the file exists.
    for (const auto& [title, path] : {std::pair{"vocals", &project.vocalStemPath},
                                      std::pair{"instrumental", &project.instrumentalStemPath}})
        if (!path->empty() && existsQuietly(*path))
            stems.push_back({title, *path});
    return stems;
}

std::string downloadFolderName(const QuillmarkProject& project, ViewDownloadSection section,
                               std::chrono::system_clock::time_point date) {
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets. localtime_r converts in the
    // machine's time zone, so the day in the name can differ from the UTC day.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(date);
    std::tm local{};
    localtime_r(&seconds, &local);
    return fmt::format("{}-{}-{:04d}-{:02d}-{:02d}", downloadSlug(downloadBaseName(project)),
                       rawValue(section), local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

ViewDownloadPlan makeViewDownloadPlan(ViewDownloadSection section, const QuillmarkProject& project,
                                      std::string_view query, bool freshOnly, const std::set<Uuid>& selection,
                                      std::chrono::system_clock::time_point date) {
    ViewDownloadPlan plan;
    plan.section = section;
    plan.folderName = downloadFolderName(project, section, date);
    // Wrapped in a lambda so that the frame filter runs only for the sections that use stills.
    const auto stills = [&] { return filterFrames(project.frames, query, freshOnly, project.people); };
    switch (section) {
    case ViewDownloadSection::desk:
        // The desk section carries no stills or clips, only the transcript and the stems.
        plan.lyrics = project.transcript;
        plan.stems = downloadStems(project);
        break;
    case ViewDownloadSection::hero:
        plan.stills = heroFrames(stills());
        break;
    case ViewDownloadSection::stills:
        plan.stills = stills();
        break;
    case ViewDownloadSection::clips:
        plan.clips = filterMotions(project.motions, query, freshOnly, project.people, project.frames);
        break;
    case ViewDownloadSection::lyrics:
        plan.lyrics = project.transcript;
        break;
    case ViewDownloadSection::audio:
        plan.stems = downloadStems(project);
        break;
    case ViewDownloadSection::timeline: {
        // Collects every frame id that any beat links to. The visible stills are then kept only
        // when linked, while all beats go into the plan unfiltered.
        std::set<Uuid> linked;
        for (const ActionBeat& beat : project.actionBeats)
            linked.insert(beat.linkedFrameIDs.begin(), beat.linkedFrameIDs.end());
        plan.stills = filterByID(stills(), linked);
        plan.beats = project.actionBeats;
        break;
    }
    case ViewDownloadSection::batch:
        plan.verticals = filterSocialVersions(project.socialVersions, query, freshOnly, project.frames);
        break;
    }
    // An empty selection means no narrowing. The selection touches only stills, clips and
    // verticals; lyrics, beats and stems stay as the section set them. Ids selected elsewhere can
    // leave these three lists empty.
    if (!selection.empty()) {
        plan.stills = filterByID(plan.stills, selection);
        plan.clips = filterByID(plan.clips, selection);
        plan.verticals = filterByID(plan.verticals, selection);
    }
    return plan;
}

} // namespace quillmark
