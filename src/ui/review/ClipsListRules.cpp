/*
 * Pure helpers for the clips list: a card's poster still, the count of clips the filters hide, the
 * empty-list text, and the legacy notice's key together with its match against a stored answer.
 */
#include "ui/review/ClipsListRules.h"

#include <cmath>
#include <limits>

#include "platform/foundation/Text.h"

namespace quillmark {

std::optional<std::string> clipPosterPath(const QuillmarkProject* project, const MotionCandidate& motion) {
    if (project == nullptr || project->frames.empty())
        return std::nullopt;
    const CandidateFrame* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (const CandidateFrame& still : project->frames) {
        const double distance = std::abs(still.timestamp - motion.start);
        // Strict less-than keeps the first of equally near stills: for a clip at 10.0, stills at
        // 9.0 and 11.0 tie, and the one at 9.0 wins.
        if (nearest == nullptr || distance < best) {
            nearest = &still;
            best = distance;
        }
    }
    return nearest->thumbnailPath;
}

std::size_t hiddenClipCount(const QuillmarkProject* project, std::size_t shownCount) {
    // The guard keeps the unsigned subtraction from wrapping when the shown count is not below the
    // total.
    if (project == nullptr || shownCount >= project->motions.size())
        return 0;
    return project->motions.size() - shownCount;
}

std::string clipsEmptyText(const ReviewState& review, std::size_t hiddenCount) {
    if (review.showFreshOnly)
        return "No new clips in this pass.";
    const std::string query = trimmed(review.libraryQuery);
    if (!query.empty())
        return "No clips match “" + query + "”. The list above searches the whole project.";
    return hiddenCount < 1 ? "No clips yet. Generate stills first, or Generate clips to scan the master."
                           : "No clips match this search.";
}

std::string legacyClipKey(const QuillmarkProject* project, bool masterFailedToOpen) {
    std::string key = project != nullptr ? project->id.toString() : std::string();
    // The key's lines are the project id (empty without a project), then 1 or 0, then the
    // non-empty clip paths in order. A change to any one of them gives a new key.
    key += '\n';
    key += masterFailedToOpen ? "1" : "0";
    key += '\n';
    if (project != nullptr) {
        bool first = true;
        for (const MotionCandidate& motion : project->motions) {
            if (motion.filePath.empty())
                continue;
            if (!first)
                key += '\n';
            key += motion.filePath;
            first = false;
        }
    }
    return key;
}

std::optional<std::string> currentLegacyNotice(const LegacyClipNotice& notice, const std::string& key) {
    return notice.key == key ? notice.text : std::nullopt;
}

} // namespace quillmark
