/*
 * Decides whether a clip can be copied from an existing file instead of rendered.
 * finishedVideoFilesUnder walks the roots once for plausible MPEG-4 names. finishedVideoCandidates
 * puts the clip's own files before root files that carry its start time. finishedVideoURL returns
 * the first existing candidate whose size passes isFinishedVideoSize. copyFinishedVideoOrWrite
 * copies that file or runs the writer. Sizes come from a lookup function or from a table measured
 * beforehand, keyed by standardised path.
 */
#include "app/actions/FinishedVideoFiles.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "app/actions/FileCopies.h"
#include "model/DisplayTexts.h"
#include "model/SocialFormat.h"
#include "platform/foundation/QuietFiles.h"
#include "platform/foundation/RawValues.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/VisibleEntries.h"
#include "stills/pictures/StillPaths.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// "ig-feed", "tiktok-reels-shorts", …: how the social sizes show in file names.
const std::vector<std::string>& socialFormatTokens() {
    // The table is built once, on first use. " / " is replaced before single spaces, so it becomes
    // one dash instead of "-/-".
    static const std::vector<std::string> tokens = [] {
        std::vector<std::string> made;
        for (SocialFormat format : allCases<SocialFormat>())
            made.push_back(replacedAll(replacedAll(lowercased(rawValue(format)), " / ", "-"), " ", "-"));
        return made;
    }();
    return tokens;
}

// The name must arrive lower-cased, so ".MP4" files pass the suffix test. Hidden names and any
// name with "lyric" are refused.
bool canBeFinishedClip(const std::string& lowerName) {
    if (!lowerName.ends_with(".mp4") || lowerName.starts_with(".") ||
        lowerName.find("lyric") != std::string::npos)
        return false;
    // A name holding any social-size token is left out.
    return std::none_of(socialFormatTokens().begin(), socialFormatTokens().end(),
                        [&](const std::string& token) { return lowerName.find(token) != std::string::npos; });
}

} // namespace

std::vector<fs::path> finishedVideoFilesUnder(const std::vector<fs::path>& roots) {
    std::vector<fs::path> files;
    std::set<std::string> seen;
    for (const fs::path& root : roots)
        visitVisibleEntries(root, [&](const fs::directory_entry& entry) {
            std::error_code kindError;
            // kindError is not read: an entry whose type cannot be read is skipped.
            if (entry.is_regular_file(kindError) &&
                canBeFinishedClip(lowercased(entry.path().filename().string())))
                appendUniqueFile(entry.path(), seen, files);
            return true;
        });
    return files;
}

bool carriesStartTime(std::string_view fileName, double start) {
    // A negative or non-finite start counts as 0.
    const double seconds = std::isfinite(start) && start > 0 ? start : 0;
    const std::string name = lowercased(fileName);
    const std::string minutes = "-" + replacedAll(clockText(seconds), ":", "-") + ".mp4";
    // A start of 65.25 s gives 65250 ms and the suffix "-00-01-05-250.mp4".
    const long long millis = std::llround(seconds * 1000);
    const std::string precise = fmt::format("-{:02d}-{:02d}-{:02d}-{:03d}.mp4", millis / 3'600'000,
                                            millis / 60'000 % 60, millis / 1000 % 60, millis % 1000);
    // Either form of the suffix is enough.
    return name.ends_with(minutes) || name.ends_with(precise);
}

std::vector<fs::path> finishedVideoCandidates(std::string_view filePath,
                                              const std::vector<fs::path>& rootFiles, double start) {
    std::vector<fs::path> candidates;
    std::set<std::string> seen;
    const std::string path = trimmed(filePath);
    if (!path.empty()) {
        // The "Full" sibling goes in before the clip's own file, so it is tried first.
        if (const auto full = StillPixels::fullStillURL(path))
            appendUniqueFile(*full, seen, candidates);
        appendUniqueFile(fs::path(path), seen, candidates);
    }
    // Root files enter only when their name ends in this clip's start time.
    for (const fs::path& file : rootFiles)
        if (carriesStartTime(file.filename().string(), start))
            appendUniqueFile(file, seen, candidates);
    return candidates;
}

bool isFinishedVideoSize(int width, int height, long long masterWidth, long long masterHeight) {
    // Sizes of 1 pixel or less on a side never pass.
    if (width <= 1 || height <= 1)
        return false;
    const double longer = std::max(width, height);
    const double shorter = std::min(width, height);
    // Without a recorded master size, only a longer side above 720 passes.
    if (masterWidth <= 1 || masterHeight <= 1)
        return longer > 720;
    const double masterLonger = static_cast<double>(std::max(masterWidth, masterHeight));
    const double masterShorter = static_cast<double>(std::min(masterWidth, masterHeight));
    // Masters under 64 px on the longer side accept any clip that got this far.
    if (masterLonger < 64)
        return true;
    // For a 1920×1080 master the longer side needs 1881.6 ≤ longer + 8 (at least 1873.6) and the
    // shorter 1058.4 ≤ shorter + 8 (at least 1050.4), so a 1080×1920 clip passes as well.
    return 0.98 * masterLonger <= longer + 8 && 0.98 * masterShorter <= shorter + 8;
}

std::optional<fs::path> finishedVideoURL(const std::vector<fs::path>& candidates, long long masterWidth,
                                         long long masterHeight, const VideoSizeLookup& sizeOf) {
    for (const fs::path& candidate : candidates) {
        // Existence is checked first, so `sizeOf` is never asked about a missing file.
        if (!existsQuietly(candidate))
            continue;
        const auto size = sizeOf(candidate);
        if (size && isFinishedVideoSize(size->width, size->height, masterWidth, masterHeight))
            return candidate;
    }
    return std::nullopt;
}

std::optional<fs::path> finishedVideoURL(const std::vector<fs::path>& candidates, long long masterWidth,
                                         long long masterHeight, const StillPixels::VideoSizeTable& sizes) {
    return finishedVideoURL(candidates, masterWidth, masterHeight,
                            [&](const fs::path& file) -> std::optional<StillPixels::VideoDisplaySize> {
                                // A file missing from the table gets no size and is skipped.
                                const auto found = sizes.find(StillPixels::standardizedPath(file.string()));
                                if (found == sizes.end())
                                    return std::nullopt;
                                return found->second;
                            });
}

bool copyFinishedVideoOrWrite(const fs::path& destination, const std::vector<fs::path>& candidates,
                              long long masterWidth, long long masterHeight, const VideoSizeLookup& sizeOf,
                              const std::function<void()>& write) {
    // A finished file that is the destination itself is left in place by copyItemReplacing.
    if (const auto finished = finishedVideoURL(candidates, masterWidth, masterHeight, sizeOf)) {
        copyItemReplacing(*finished, destination);
        return true;
    }
    // The writer runs only when no candidate fits, and its exceptions reach the caller.
    write();
    return false;
}

} // namespace quillmark
