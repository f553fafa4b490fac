/*
 * Turns project counts and the search text into the strings shown by the review bar and the search
 * list, formatted with fmt and kept apart from any widget.
 */
#include "ui/review/ReviewBarTexts.h"

#include <algorithm>

#include <fmt/format.h>

namespace quillmark {

int freshItemCount(const QuillmarkProject& project) {
    // Counts isFresh items in each list and adds them: 2 fresh frames, 1 fresh motion and 0 fresh
    // versions give 3.
    const auto fresh = [](const auto& items) {
        return static_cast<int>(
            std::count_if(items.begin(), items.end(), [](const auto& item) { return item.isFresh; }));
    };
    return fresh(project.frames) + fresh(project.motions) + fresh(project.socialVersions);
}

std::string freshButtonTitle(int freshCount) {
    return fmt::format("New {}", freshCount);
}

std::string keptCountText(int keptCount) {
    return fmt::format("{} kept", keptCount);
}

std::string trimmedQuery(std::string_view query) {
    // Only the six ASCII white-space characters are trimmed; other Unicode spaces stay.
    constexpr std::string_view blank = " \t\n\r\v\f";
    const std::size_t first = query.find_first_not_of(blank);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = query.find_last_not_of(blank);
    // For "  cake\n": first = 2, last = 5, so the length is 5 - 2 + 1 = 4 and the result is
    // "cake".
    return std::string(query.substr(first, last - first + 1));
}

std::string searchResultsHeader(std::size_t hitCount, std::string_view trimmed) {
    if (hitCount == 0)
        return fmt::format("No stills, clips, or verticals match \u201c{}\u201d.", trimmed);
    return fmt::format("{} in this project", hitCount);
}

std::string hitAccessibleName(const ProjectSearchHit& hit) {
    return fmt::format("{} {}", rawValue(hit.kind), hit.title);
}

} // namespace quillmark
