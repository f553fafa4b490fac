/*
 * Turns landmark outlines into two expression numbers. Eye openness is an outline's
 * height-to-width ratio scaled against the open-eye ratio. Smile lift is how far the mouth corners
 * sit above the middle of the lips' height. Outlines too short or too narrow are read as open
 * eyes, or left out of the smile, instead of failing.
 */
#include "analysis/frames/ExpressionMeasures.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

namespace {

// Height-to-width ratio of a fully open eye outline.
constexpr double openEyeRatio = 0.28;
// Widths at or below these, in normalised units, are too narrow to measure.
constexpr double narrowestEye = 0.001;
constexpr double narrowestMouth = 0.04;
// Faces smaller than this share of the largest face do not count for the smile.
constexpr double smileAreaShare = 0.6;

// For example, width 0.2 and height 0.028 give 0.14 / 0.28 = 0.5, half open.
double oneEye(const LandmarkPoints& points) {
    if (points.size() < 4)
        return 1;
    auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                            [](const auto& a, const auto& b) { return a.x < b.x; });
    auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                            [](const auto& a, const auto& b) { return a.y < b.y; });
    const double width = maxX->x - minX->x;
    if (width <= narrowestEye)
        return 1;
    const double value = ((maxY->y - minY->y) / width) / openEyeRatio;
    // A NaN from non-finite coordinates reads as closed (0).
    if (std::isnan(value))
        return 0;
    // An outline taller than the open ratio clamps to 1.
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

double eyeOpenness(const LandmarkPoints& left, const LandmarkPoints& right) {
    double sum = 0;
    int count = 0;
    for (double value : {oneEye(left), oneEye(right)}) {
        if (std::isfinite(value)) {
            sum += value;
            ++count;
        }
    }
    // The mean counts only finite values, and falls back to 1.0 when neither eye gives one.
    return count > 0 ? sum / count : 1.0;
}

std::optional<double> smileLiftMeasure(const std::vector<SmileFaceEntry>& faces) {
    struct Lift {
        double area;
        double lift;
    };
    std::vector<Lift> lifts;
    for (const SmileFaceEntry& face : faces) {
        const LandmarkPoints& points = face.outerLips;
        if (points.size() < 4)
            continue;
        // min_element and max_element both keep the first point on ties.
        const auto leftmost = std::min_element(points.begin(), points.end(),
                                               [](const auto& a, const auto& b) { return a.x < b.x; });
        const auto rightmost = std::max_element(points.begin(), points.end(),
                                                [](const auto& a, const auto& b) { return a.x < b.x; });
        const double width = rightmost->x - leftmost->x;
        if (width <= narrowestMouth)
            continue;
        auto [lowest, highest] = std::minmax_element(points.begin(), points.end(),
                                                     [](const auto& a, const auto& b) { return a.y < b.y; });
        // With y pointing up, the lift is positive when the corners sit above the middle. For
        // example, corners at 0.6 with lips spanning 0.4 to 0.7 give 0.6 − 0.55 = 0.05.
        const double lift = (leftmost->y + rightmost->y) / 2 - (lowest->y + highest->y) / 2;
        lifts.push_back({face.area, lift});
    }
    if (lifts.empty())
        return std::nullopt;
    double largestArea = lifts.front().area;
    for (const Lift& l : lifts)
        largestArea = std::max(largestArea, l.area);
    // This also rejects zero, negative and NaN areas.
    if (!(largestArea > 0))
        return std::nullopt;
    std::optional<double> best;
    for (const Lift& l : lifts) {
        // For example, with the largest area 0.1, only faces of area 0.06 or more compete, so a
        // bigger lift on a 0.05 face is ignored. The largest face always qualifies.
        if (l.area >= smileAreaShare * largestArea && (!best || l.lift > *best))
            best = l.lift;
    }
    return best;
}

} // namespace quillmark
