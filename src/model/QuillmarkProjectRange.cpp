// The social range a job analyses and the wall builds from, set by the In
// and Out marks, by dragging both, or cleared back to the whole master.

#include "model/QuillmarkProject.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

namespace {

constexpr double shortestRange = 0.5; // seconds
constexpr const char* customSectionName = "Custom";

// A master this short (or one never measured) cannot hold a range of its own.
bool isShortMaster(double duration) {
    return !(duration > shortestRange);
}

// Held within [low, high]; a value that is not a number takes `low`.
double held(double value, double low, double high) {
    return std::clamp(std::isnan(value) ? low : value, low, std::max(low, high));
}

} // namespace

void QuillmarkProject::setSocialRange(double start, double end) {
    double from = 0;
    double to = shortestRange;
    if (!isShortMaster(sourceDuration)) {
        from = held(start, 0, sourceDuration - shortestRange);
        to = held(end, from + shortestRange, sourceDuration);
    }
    socialRangeStart = from;
    socialRangeDuration = std::max(to - from, shortestRange);
    markCustomSection();
}

void QuillmarkProject::setSocialRangeStart(double time) {
    const bool isShort = isShortMaster(sourceDuration);
    const double from = isShort ? 0 : held(time, 0, sourceDuration - shortestRange);
    const double cap = isShort ? shortestRange : sourceDuration;
    double to = hasSocialRange() ? socialRangeStart + socialRangeDuration : cap;
    if (!(to >= from + shortestRange))
        to = std::min(from + shortestRange, cap);
    socialRangeStart = from;
    socialRangeDuration = std::max(to - from, shortestRange);
    markCustomSection();
}

void QuillmarkProject::setSocialRangeEnd(double time) {
    const double to =
        isShortMaster(sourceDuration) ? shortestRange : held(time, shortestRange, sourceDuration);
    double from = hasSocialRange() ? socialRangeStart : 0;
    if (!(from <= to - shortestRange))
        from = std::max(to - shortestRange, 0.0);
    socialRangeStart = from;
    socialRangeDuration = std::max(to - from, shortestRange);
    markCustomSection();
}

void QuillmarkProject::clearSocialRange() {
    socialRangeStart = 0;
    socialRangeDuration = 0;
    if (socialSections.empty())
        socialSections = SongSection::defaultSections(preset, std::max(sourceDuration, 1.0));
    for (auto& section : socialSections)
        section.isSelected = section.name == wholeRangeSectionName;
}

void QuillmarkProject::markCustomSection() {
    const auto custom =
        std::find_if(socialSections.begin(), socialSections.end(),
                     [](const SongSection& section) { return section.name == customSectionName; });
    if (custom != socialSections.end()) {
        custom->start = socialRangeStart;
        custom->duration = socialRangeDuration;
        for (auto& section : socialSections)
            section.isSelected = section.name == customSectionName;
        return;
    }
    for (auto& section : socialSections)
        section.isSelected = false;
    SongSection added;
    added.name = customSectionName;
    added.start = socialRangeStart;
    added.duration = socialRangeDuration;
    added.isSelected = true;
    socialSections.push_back(std::move(added));
}

} // namespace quillmark
