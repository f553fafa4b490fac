/*
 * Keeps a Snapshot of the latest split progress, derives a coarse key that changes only when the
 * shown numbers would change, and renders the status line. Each signal replaces the kind of
 * progress held. A phase note clears every measure, and a byte, media-time or fraction signal
 * clears the other kinds and sets the fraction it implies.
 */
#include "analysis/audio/StemSplitStatus.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "model/DisplayTexts.h"

namespace quillmark::StemSplitStatus {

namespace {

// A middle dot with spaces joins the parts of each status line.
constexpr const char* separator = " \u00B7 ";

double clampedFraction(double value) {
    // NaN reads as 0, so no later comparison or rounding ever sees it.
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

template <typename T> std::string keyPart(const std::optional<T>& value) {
    return value ? fmt::format("{}", *value) : std::string("-");
}

// Guards the cast: a non-finite or out-of-range value gives none, which the key shows as "-".
std::optional<std::int64_t> wholeNumber(double value) {
    if (!std::isfinite(value) || std::abs(value) >= 9.2e18)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

} // namespace

void Snapshot::apply(const StemSplitSignal& signal) {
    if (const auto* preparing = std::get_if<StemSplitPreparing>(&signal)) {
        fraction.reset();
        bytesDone.reset();
        bytesTotal.reset();
        mediaCurrent.reset();
        mediaTotal.reset();
        note = preparing->note;
    } else if (const auto* bytes = std::get_if<StemSplitBytes>(&signal)) {
        // A total under 1 leaves no fraction. The fraction here is unclamped, so done above total
        // gives more than 1.
        if (bytes->total >= 1)
            fraction = static_cast<double>(bytes->done) / static_cast<double>(bytes->total);
        else
            fraction.reset();
        bytesDone = bytes->done;
        bytesTotal = bytes->total;
        mediaCurrent.reset();
        mediaTotal.reset();
    } else if (const auto* media = std::get_if<StemSplitMediaTime>(&signal)) {
        // With a zero total the previous fraction is kept while the media fields change.
        if (media->total > 0)
            fraction = clampedFraction(media->current / media->total);
        bytesDone.reset();
        bytesTotal.reset();
        mediaCurrent = media->current;
        mediaTotal = media->total;
    } else if (const auto* share = std::get_if<StemSplitFraction>(&signal)) {
        fraction = clampedFraction(share->value);
        bytesDone.reset();
        bytesTotal.reset();
        mediaCurrent.reset();
        mediaTotal.reset();
    }
}

// Buckets bytes by 200000, seconds by whole second and the fraction by whole percent. For example,
// 12300000 bytes with fraction 0.153 keys as "61#-#15"; while the key is unchanged nothing visible
// has advanced.
std::string Snapshot::progressKey() const {
    std::optional<std::int64_t> bytes;
    if (bytesDone)
        bytes = *bytesDone / 200000;
    std::optional<std::int64_t> seconds;
    if (mediaCurrent)
        seconds = wholeNumber(std::floor(*mediaCurrent));
    std::optional<std::int64_t> percent;
    if (fraction)
        percent = wholeNumber(std::round(*fraction * 100));
    return keyPart(bytes) + "#" + keyPart(seconds) + "#" + keyPart(percent);
}

std::string message(const Snapshot& snapshot) {
    const std::string elapsed = clockText(snapshot.elapsed);
    // The stuck notice wins over any progress once both the total time and the time since the last
    // advance reach 60 s.
    if (snapshot.elapsed >= 60 && snapshot.sinceAdvance >= 60)
        return std::string("Splitting stems looks stuck") + separator + elapsed + separator +
               "Skip to continue the pack.";
    // After that the order is bytes, media time, a percentage, and finally a "Still working" line
    // that includes the phase note.
    if (snapshot.bytesDone && snapshot.bytesTotal && *snapshot.bytesTotal >= 1)
        return std::string("Splitting stems") + separator + byteText(*snapshot.bytesDone) + " / " +
               byteText(*snapshot.bytesTotal) + separator + elapsed;
    if (snapshot.mediaCurrent && snapshot.mediaTotal && *snapshot.mediaTotal > 0)
        return std::string("Splitting stems") + separator + clockText(*snapshot.mediaCurrent) + " / " +
               clockText(*snapshot.mediaTotal) + separator + elapsed;
    if (snapshot.fraction) {
        // Clamped again because a byte fraction can exceed 1.
        const double percent = std::round(clampedFraction(*snapshot.fraction) * 100);
        return std::string("Splitting stems") + separator + fmt::format("{}", static_cast<int>(percent)) +
               "%" + separator + elapsed;
    }
    std::string line = std::string("Splitting stems") + separator + "Still working" + separator;
    if (!snapshot.note.empty())
        line += snapshot.note + separator;
    return line + elapsed;
}

// Counts under 10000 stay in bytes, and negative counts show as 0 B. For example, 12300000 shows
// as "12 MB" and 2500000000 as "2.5 GB".
std::string byteText(std::int64_t count) {
    if (count < 0)
        return "0 B";
    if (count < 10000)
        return fmt::format("{} B", count);
    const double value = static_cast<double>(count);
    if (count < 1000000)
        return fmt::format("{:.0f} KB", value / 1e3);
    if (count < 1000000000)
        return fmt::format("{:.0f} MB", value / 1e6);
    return fmt::format("{:.1f} GB", value / 1e9);
}

} // namespace quillmark::StemSplitStatus
