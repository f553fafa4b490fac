/*
 * Turns raw seconds, counts, version strings and pixel sizes into the short texts shown to the
 * user. Both time formats round through wholeSeconds, so clockText, durationStamp and the progress
 * line show the same whole second for one time.
 */
#include "model/DisplayTexts.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "BuildInfo.h"
#include "model/PreparationTexts.h"
#include "platform/foundation/Text.h"

namespace quillmark {

namespace {

// Whole seconds, halves away from zero. Negative and non-finite times count as
// 0; absurdly long ones are held to a bound so the conversion stays defined.
long long wholeSeconds(double seconds) {
    if (!std::isfinite(seconds))
        return 0;
    // The cap sits far below the long long limit, so the cast after rounding cannot overflow.
    // Clamping first also turns negative times into 0.
    constexpr double longest = 1e15;
    return static_cast<long long>(std::round(std::clamp(seconds, 0.0, longest)));
}

} // namespace

std::string clockText(double seconds) {
    const long long total = wholeSeconds(seconds);
    // Minutes keep growing past 59: 3725.4 s rounds to 3725 and reads "62:05".
    return fmt::format("{:02d}:{:02d}", total / 60, total % 60);
}

std::string durationStamp(double seconds) {
    const long long total = wholeSeconds(seconds);
    // The hour form is chosen after rounding, so 3599.6 s becomes 3600 and reads "1h00m00s", not
    // "60m00s".
    if (total < 3600)
        return fmt::format("{}m{:02d}s", total / 60, total % 60);
    return fmt::format("{}h{:02d}m{:02d}s", total / 3600, total % 3600 / 60, total % 60);
}

std::string progressDetail(std::string_view stage, std::optional<long long> done,
                           std::optional<long long> total, std::optional<double> elapsed,
                           std::optional<double> duration) {
    std::string line(stage);
    if (done && total)
        line += fmt::format("  {} / {}", *done, *total);
    if (elapsed && duration)
        line += fmt::format("  {} / {}", clockText(*elapsed), clockText(*duration));
    return line;
}

bool isPreparationStatus(std::string_view status) {
    // Trimming first lets a status with leading blanks still match an opening.
    const std::string text = trimmed(status);
    if (text.empty())
        return false;
    return std::any_of(PreparationTexts::openings.begin(), PreparationTexts::openings.end(),
                       [&](std::string_view opening) { return text.starts_with(opening); });
}

std::string appVersionLabel(std::optional<std::string_view> shortVersion,
                            std::optional<std::string_view> build) {
    std::string version = trimmed(shortVersion.value_or(""));
    const std::string buildText = trimmed(build.value_or(""));
    if (version.empty())
        version = "Development";
    if (buildText.empty())
        return version;
    return fmt::format("{} ({})", version, buildText);
}

std::string appVersionLabel() {
    return appVersionLabel(build::versionText, build::buildNumber);
}

std::string resolutionLabel(int width, int height) {
    const int longer = std::max(width, height);
    // Only the longer side counts, so portrait sizes land in the same tier. 2160×3840 reads "4K",
    // 1440×2560 reads "2.5K" and 1080×1920 reads "HD", while 720×1280 falls through to "720×1280".
    if (longer > 3799)
        return "4K";
    if (longer > 2499)
        return "2.5K";
    if (longer > 1799)
        return "HD";
    return fmt::format("{}×{}", width, height);
}

} // namespace quillmark
