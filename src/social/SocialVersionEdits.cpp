/*
 * Two edits of a project's stored social versions. One gives a copied version a poster taken from
 * the project's candidate stills, and leaves any poster already set as it is. The other plans one
 * version's cuts again in place from the audio energy peaks inside that version's range, and
 * replaces only its cuts vector.
 */
#include "social/SocialVersionEdits.h"

#include <algorithm>
#include <cmath>

#include "social/BeatMarkers.h"
#include "social/SocialCuts.h"

namespace quillmark {

SocialVersion socialVersionWithPoster(const SocialVersion& version, const QuillmarkProject& project) {
    SocialVersion copy = version;
    if (!copy.posterPath.empty())
        return copy;
    const double reference = copy.cuts.empty() ? copy.rangeStart : copy.cuts.front().sourceStart;
    const CandidateFrame* nearest = nullptr;
    for (const CandidateFrame& frame : project.frames)
        if (nearest == nullptr ||
            std::abs(frame.timestamp - reference) < std::abs(nearest->timestamp - reference))
            nearest = &frame;
    if (nearest != nullptr)
        copy.posterPath = nearest->thumbnailPath;
    return copy;
}

void recutSocialVersion(QuillmarkProject& project, const Uuid& id) {
    const auto found = std::find_if(project.socialVersions.begin(), project.socialVersions.end(),
                                    [&](const SocialVersion& version) { return version.id == id; });
    if (found == project.socialVersions.end())
        return;
    // The version's index in the list is the seed, so moving the version within the list changes
    // the seed the planner gets.
    const auto seed = static_cast<std::size_t>(found - project.socialVersions.begin());
    const double start = found->rangeStart;
    const double end = start + found->rangeDuration;
    // The count is the extra clip bookmarks plus one when a source bookmark is set. Two extra
    // bookmarks and a source bookmark give 3.
    const int clipCount =
        static_cast<int>(project.extraClipBookmarks.size()) + (project.sourceBookmark ? 1 : 0);
    const std::vector<double> markers = energyPeakMarkers(project.audioEnergy, start, end);
    // The last argument is the larger of the range end and the source duration, so it is never
    // earlier than the range end.
    found->cuts = planSocialCuts(markers, project.frames, project.audioEnergy, clipCount, seed, found->pacing,
                                 start, end, std::max(end, project.sourceDuration));
}

} // namespace quillmark
