/*
 * Builds the names of exported stills and lyric clips, and the keys that identify files and cached
 * masters. For stills, stillFileNameRequest fills a request from a project. stillFileName then
 * assembles the fixed tail of index, time, crop, engine and pixel size. It cuts the user's base
 * name and label to fit what is left, then hands the joined name to safeFileName. The file keys
 * and fileStem pass paths through standardized, so differently spelled paths to one file compare
 * equal.
 */
#include "model/FileNames.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "model/DisplayTexts.h"
#include "model/QuillmarkProject.h"
#include "platform/foundation/SafeName.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UnicodeText.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

struct Sides {
    double longer = 0;
    double shorter = 0;
};

Sides sides(PixelDimensions size) {
    const double width = std::fabs(size.width);
    const double height = std::fabs(size.height);
    return {std::max(width, height), std::min(width, height)};
}

// "a/b/../c/" → "a/c": the path without "." and ".." steps or a trailing separator.
fs::path standardized(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    // lexically_normal leaves "a/c/" with an empty filename; taking the parent drops that
    // separator. A bare root such as "/" is kept as it is.
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path())
        normal = normal.parent_path();
    return normal;
}

std::string_view cropToken(FrameCropMode mode) {
    switch (mode) {
    case FrameCropMode::autoCrop:
        return "auto";
    case FrameCropMode::source:
        return "source";
    case FrameCropMode::square:
        return "1x1";
    case FrameCropMode::portrait:
        return "4x5";
    case FrameCropMode::story:
        return "9x16";
    }
    return "auto";
}

int clampedSide(std::int64_t side) {
    // Negative master sides become 0, and sides beyond int become the int maximum, before the crop
    // size is worked out.
    return static_cast<int>(std::clamp<std::int64_t>(side, 0, std::numeric_limits<int>::max()));
}

std::optional<FrameCropSize> stillPixelSize(const StillFileNameRequest& request) {
    // A given output size is used only when both sides are at least 2 pixels. Otherwise the size
    // is worked out from the crop mode, the master size and the upscale factor.
    if (request.outputSize && request.outputSize->width >= 2 && request.outputSize->height >= 2)
        return request.outputSize;
    return cropPixelSize(request.cropMode, clampedSide(request.masterWidth),
                         clampedSide(request.masterHeight), upscaleScale(request.upscale));
}

// At most `limit` bytes, cut at a character boundary, without a "-" at the end.
std::string shortenedPart(std::string part, std::size_t limit) {
    if (part.size() > limit) {
        std::size_t cut = limit;
        // Steps back over UTF-8 continuation bytes (10xxxxxx), so the byte at `cut` begins a
        // character and the kept prefix holds only whole characters.
        while (cut > 0 && (static_cast<unsigned char>(part[cut]) & 0xC0) == 0x80)
            --cut;
        part.resize(cut);
    }
    while (!part.empty() && part.back() == '-')
        part.pop_back();
    return part;
}

} // namespace

bool pixelSize(PixelDimensions size, PixelDimensions fitsWithin) {
    const Sides have = sides(size);
    const Sides want = sides(fitsWithin);
    // The tests are written as negations so that a NaN side, for which every comparison is false,
    // gives false.
    if (!(have.longer >= 2) || !(want.longer >= 2))
        return false;
    if (want.longer < 64)
        return true;
    // For example, 1900×1060 against 1920×1080 passes, since 1881.6 ≤ 1908 and 1058.4 ≤ 1068.
    return want.longer * 0.98 <= have.longer + 8 && want.shorter * 0.98 <= have.shorter + 8;
}

std::string fileNamePart(std::string_view text) {
    std::u32string part;
    for (char32_t scalar : unicodeScalars(foldedCaseAndDiacritics(text))) {
        if (isLetterMarkOrNumber(scalar))
            part.push_back(scalar);
        else if (!part.empty() && part.back() != U'-')
            part.push_back(U'-');
    }
    while (!part.empty() && part.back() == U'-')
        part.pop_back();
    return utf8Text(part);
}

StillFileNameRequest stillFileNameRequest(const QuillmarkProject& project, double seconds, FrameCropMode crop,
                                          StillUpscale upscale, bool png,
                                          std::optional<FrameCropSize> outputSize) {
    StillFileNameRequest request;
    request.baseName = project.artist.empty() ? project.title() : project.artist;
    request.seconds = seconds;
    request.cropMode = crop;
    request.upscale = upscale;
    request.outputSize = outputSize;
    request.masterWidth = project.sourceWidth;
    request.masterHeight = project.sourceHeight;
    request.isPNG = png;
    return request;
}

std::string stillFileName(const StillFileNameRequest& request) {
    std::vector<std::string> tail;
    if (request.index)
        tail.push_back(fmt::format("{:03d}", *request.index));
    tail.push_back(durationStamp(request.seconds));
    tail.emplace_back(cropToken(request.cropMode));
    tail.push_back(fileNamePart(rawValue(request.upscale)));
    if (const auto size = stillPixelSize(request))
        tail.push_back(fmt::format("{}x{}", size->width, size->height));
    const std::string extension = request.isPNG ? ".png" : ".jpg";
    const std::string fixed = joined(tail, "-") + extension;

    // The base and label are typed by the user and may be long; they share
    // what is left of the longest file name once the fixed parts are in.
    constexpr std::size_t longestName = 255;
    constexpr std::size_t longestLabel = 64;
    const std::string label = request.label && !request.label->empty()
                                  ? shortenedPart(fileNamePart(*request.label), longestLabel)
                                  : "";
    // This is the room the base name cannot use: the fixed tail, one joining dash, and the label
    // with its dash. For "003-1m07s-4x5-metalfx-3456x4320.jpg" (35 bytes) and the label "hero",
    // used is 41, so the base may take 214 bytes. If used reaches 255, the base is cut to nothing.
    const std::size_t used = fixed.size() + 1 + (label.empty() ? 0 : label.size() + 1);
    const std::string base =
        shortenedPart(fileNamePart(request.baseName), longestName - std::min(used, longestName));

    std::vector<std::string> parts;
    for (const std::string& part : {base, label})
        if (!part.empty())
            parts.push_back(part);
    parts.push_back(fixed);
    return safeFileName(joined(parts, "-"), fixed);
}

std::string lyricClipFileName(const fs::path& clip) {
    const fs::path name = clip.filename();
    const std::string stem = name.stem().string();
    if (stem.ends_with("-lyrics"))
        return name.string();
    return stem + "-lyrics" + name.extension().string();
}

std::string fileIdentityKey(const fs::path& file) {
    const fs::path path = standardized(file);
    std::error_code error;
    std::uintmax_t size = fs::file_size(path, error);
    // The same error_code is reused. Each call sets it anew, so a failed size read does not stop
    // the modification time from being read.
    if (error)
        size = 0;
    long long modified = 0;
    const auto writeTime = fs::last_write_time(path, error);
    if (!error) {
        // The time is moved from the file clock to the system clock, so the seconds count from the
        // Unix epoch.
        const auto sinceEpoch = std::chrono::file_clock::to_sys(writeTime).time_since_epoch();
        modified = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    }
    return fmt::format("{}|{}|{}", path.string(), size, modified);
}

std::string fileStem(std::string_view path) {
    const std::string text = trimmed(path);
    if (text.empty())
        return {};
    // Standardizing first drops a trailing separator, so "dir/song.wav/" still gives "song".
    return standardized(fs::path(text)).stem().string();
}

std::string masterCacheKey(const std::optional<Uuid>& projectID,
                           const std::optional<std::vector<std::uint8_t>>& bookmark, long long revision) {
    const std::string project = projectID ? projectID->toString() : "none";
    std::string fingerprint = "none";
    if (bookmark) {
        fingerprint.clear();
        // Only the first 16 bytes are written, as two lower-case hex digits each, followed by the
        // byte count: the three bytes 0a ff 01 give "0aff01-3". A grant that is present but holds
        // no bytes gives "-0", which differs from "none".
        const std::size_t prefix = std::min<std::size_t>(bookmark->size(), 16);
        for (std::size_t i = 0; i < prefix; ++i)
            fingerprint += fmt::format("{:02x}", (*bookmark)[i]);
        fingerprint += fmt::format("-{}", bookmark->size());
    }
    return fmt::format("{}|{}|{}", project, fingerprint, revision);
}

bool bothFilesExist(std::string_view first, std::string_view second) {
    if (first.empty() || second.empty())
        return false;
    std::error_code error;
    // The error_code form makes a path that cannot be checked count as missing instead of
    // throwing.
    return fs::exists(fs::path(first), error) && fs::exists(fs::path(second), error);
}

} // namespace quillmark
