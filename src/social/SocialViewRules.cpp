/*
 * Works out the social views' display values from model data, keeping no state between calls. It
 * covers how many versions share a recipe, how a grid divides a width, the preview's zoom, tint
 * and looping stretch, and which versions and sections are shown and highlighted. wallColumns
 * feeds the wall's fixed padding and spacing into adaptiveColumns; the other functions stand
 * alone.
 */
#include "social/SocialViewRules.h"

#include <algorithm>
#include <cmath>

#include "model/ProjectSearch.h"

namespace quillmark {

std::map<std::string, int> recipeCounts(const std::vector<SocialVersion>& versions) {
    std::map<std::string, int> counts;
    for (const auto& version : versions)
        ++counts[version.recipeKey()];
    return counts;
}

GridColumns adaptiveColumns(double available, double minimum, double maximum, double spacing) {
    const double room = std::max(available, 0.0);
    // n columns need n·minimum + (n−1)·spacing. For a wall 500 wide: room 452, (452 + 18) / (168 +
    // 18) = 2.52, which floors to 2 columns.
    const int count = std::max(1, static_cast<int>(std::floor((room + spacing) / (minimum + spacing))));
    // Continuing the example: (452 − 18) / 2 = 217 each, which lies within 168–220.
    const double shared = (room - spacing * (count - 1)) / count;
    // Clamping keeps a single forced column at the minimum even when the room is narrower. Room
    // beyond the maximum per column is left unused.
    return {count, std::clamp(shared, minimum, maximum)};
}

GridColumns wallColumns(double wallWidth) {
    // Padding is taken off both sides before fitting.
    return adaptiveColumns(wallWidth - 2 * wallPadding, wallColumnMinimum, wallColumnMaximum,
                           wallColumnSpacing);
}

double framingScale(SocialFraming framing) {
    switch (framing) {
    case SocialFraming::story:
        return 1.12;
    case SocialFraming::closeup:
        return 1.28;
    case SocialFraming::wide:
        return 1.0;
    case SocialFraming::center:
        return 1.04;
    }
    // A value outside the enumerators gets no zoom.
    return 1.0;
}

LookTint lookTint(SocialLook look) {
    switch (look) {
    case SocialLook::natural:
        return {1.0, 1.0, 1.0};
    case SocialLook::contrast:
        return {1.0, 0.97, 0.94};
    case SocialLook::film:
        return {1.0, 0.93, 0.82};
    case SocialLook::night:
        return {0.82, 0.88, 1.0};
    case SocialLook::wash:
        return {0.96, 0.96, 1.0};
    }
    // A default LookTint is 1, 1, 1, which leaves the picture unchanged.
    return {};
}

LiveStretch liveStretch(const SocialVersion& version) {
    return {version.cuts.empty() ? version.rangeStart : version.cuts.front().sourceStart,
            std::min(version.rangeDuration, liveStretchMaximumSeconds)};
}

std::vector<SocialVersion> filterSocialVersions(const std::vector<SocialVersion>& versions,
                                                std::string_view query, bool freshOnly,
                                                const std::vector<CandidateFrame>& frames) {
    std::vector<SocialVersion> shown;
    for (const SocialVersion& version : versions)
        if ((!freshOnly || version.isFresh) && matchesSearch(version, query, frames))
            shown.push_back(version);
    std::stable_sort(shown.begin(), shown.end(), [](const SocialVersion& a, const SocialVersion& b) {
        // The comparator returns a.isFresh only when the two differ, which puts fresh versions
        // before the rest.
        if (a.isFresh != b.isFresh)
            return a.isFresh;
        return a.rangeStart < b.rangeStart;
    });
    return shown;
}

std::vector<SongSection> pickerSections(const QuillmarkProject& project) {
    std::vector<SongSection> sections;
    for (const auto& section : project.socialSections)
        if (section.name != customSectionName)
            sections.push_back(section);
    if (sections.empty())
        return SongSection::defaultSections(project.preset, std::max(project.sourceDuration, 1.0));
    return sections;
}

bool isActive(const SongSection& section, const QuillmarkProject& project) {
    if (section.name == wholeRangeSectionName)
        return !project.hasSocialRange();
    if (!project.hasSocialRange())
        return false;
    // For example, a range at 30.2 s lasting 14.9 s highlights a section at 30.0 lasting 15.0: the
    // gaps are 0.2 and 0.1.
    return std::fabs(project.socialRangeStart - section.start) < 0.35 &&
           std::fabs(project.socialRangeDuration - section.duration) < 0.35;
}

} // namespace quillmark
