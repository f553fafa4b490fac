/*
 * Holds the export settings and their JSON form, works out which social sizes an export writes,
 * and cleans typed folder names. Reals pass through the same two clamps on writing and on reading,
 * so stored values always read back within range. Social sizes come from the list when it is
 * filled; otherwise they come from the two older switches through formatsOfOlderSwitches, which
 * from_json also uses when the list is missing. folderName chains a typed name, a fallback and a
 * fixed name, each cleaned by sanitizeFolderName.
 */
#include "model/ExportOptions.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/foundation/SafeName.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UnicodeText.h"

namespace quillmark {

namespace {

constexpr double minimumOpacity = 0.08;
constexpr double maximumOpacity = 0.7;

// Not a number counts as no effect.
double clampedIntensity(double value) {
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

// Not a number counts as the faintest watermark.
double clampedOpacity(double value) {
    return std::isnan(value) ? minimumOpacity : std::clamp(value, minimumOpacity, maximumOpacity);
}

// Square gives the feed and cover sizes, and portrait gives the portrait and story sizes. Both
// switches give all four in that order; neither gives an empty list.
std::vector<SocialFormat> formatsOfOlderSwitches(bool square, bool portrait) {
    std::vector<SocialFormat> formats;
    if (square)
        formats.insert(formats.end(), {SocialFormat::igFeed, SocialFormat::spotifyCover});
    if (portrait)
        formats.insert(formats.end(), {SocialFormat::igPortrait, SocialFormat::igStory});
    return formats;
}

bool isForbiddenInFolderName(char32_t scalar) {
    switch (scalar) {
    case U'/':
    case U'\\':
    case U':':
    case U'?':
    case U'%':
    case U'*':
    case U'|':
    case U'"':
    case U'<':
    case U'>':
        return true;
    default:
        return isLineBreakScalar(scalar) || isControlScalar(scalar) || isUnassignedScalar(scalar);
    }
}

std::string trimmedOfDotsDashesAndSpaces(std::string_view text) {
    // The trim works on bytes. The three trimmed characters are single bytes in UTF-8, so the cut
    // never falls inside a multi-byte character.
    const auto isTrimmed = [](char c) { return c == '.' || c == '-' || c == ' '; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

} // namespace

std::vector<SocialFormat> ExportOptions::resolvedSocialFormats() const {
    if (!socialFormats.empty())
        return socialFormats;
    return formatsOfOlderSwitches(includeSquareCrop, includePortraitCrop);
}

std::vector<ClipExportKind> ExportOptions::socialClipKinds() const {
    std::vector<ClipExportKind> kinds;
    for (SocialFormat format : resolvedSocialFormats())
        kinds.push_back(ClipExportKind::social(format));
    return kinds;
}

std::vector<SocialFormat> ExportOptions::verticalSocialFormats() const {
    return clipFormats(resolvedSocialFormats());
}

std::string ExportOptions::upscaleButtonTitle() const {
    if (stillUpscale == StillUpscale::original)
        return "Export at Original";
    // The value is clamped before scaling, so a stored value outside 0...1 still shows a percent
    // from 0 to 100. For example, 0.126 rounds to 13.
    const auto percent = static_cast<long long>(std::round(clampedIntensity(upscaleIntensity) * 100));
    return fmt::format("Export at {} · {}%", menuTitle(stillUpscale), percent);
}

std::string ExportOptions::packFolderTitle(std::string_view projectTitle) const {
    // The inner call already falls back to "Quillmark Exports" when the title cleans to nothing,
    // so the fallback handed to the outer call is never empty.
    return ExportFolderReveal::folderName(packFolderName,
                                          ExportFolderReveal::folderName(projectTitle, "Quillmark Exports"));
}

void to_json(Json& json, const ExportOptions& options) {
    json = Json::object();
    json["stillFormat"] = options.stillFormat;
    json["includeGIF"] = options.includeGIF;
    json["includeMP4"] = options.includeMP4;
    json["includeSquareCrop"] = options.includeSquareCrop;
    json["includePortraitCrop"] = options.includePortraitCrop;
    json["socialFormats"] = options.socialFormats;
    json["includeContactSheet"] = options.includeContactSheet;
    json["includeTranscript"] = options.includeTranscript;
    json["stillUpscale"] = options.stillUpscale;
    // Written as they will read back, so a stray value never stops the save.
    json["upscaleIntensity"] = clampedIntensity(options.upscaleIntensity);
    json["includeProofs"] = options.includeProofs;
    json["includePrint"] = options.includePrint;
    json["watermarkText"] = options.watermarkText;
    json["watermarkOpacity"] = clampedOpacity(options.watermarkOpacity);
}

void from_json(const Json& json, ExportOptions& options) {
    // Reading into a fresh value and moving it in at the end means `options` changes only after
    // every key has been read. It also resets packFolderName to empty, because that field is never
    // read.
    ExportOptions read;
    read.stillFormat = valueOr(json, "stillFormat", StillFormat::jpeg);
    read.includeGIF = valueOr(json, "includeGIF", true);
    read.includeMP4 = valueOr(json, "includeMP4", true);
    read.includeSquareCrop = valueOr(json, "includeSquareCrop", false);
    read.includePortraitCrop = valueOr(json, "includePortraitCrop", false);
    // The older switches are read first because a missing list is rebuilt from them.
    read.socialFormats = valueOr(json, "socialFormats",
                                 formatsOfOlderSwitches(read.includeSquareCrop, read.includePortraitCrop));
    read.includeContactSheet = valueOr(json, "includeContactSheet", true);
    read.includeTranscript = valueOr(json, "includeTranscript", true);
    read.stillUpscale = valueOr(json, "stillUpscale", StillUpscale::original);
    // Read values go through the same clamps as written ones, so a hand-edited 1.5 reads as 1.
    read.upscaleIntensity = clampedIntensity(valueOr(json, "upscaleIntensity", 1.0));
    read.includeProofs = valueOr(json, "includeProofs", false);
    read.includePrint = valueOr(json, "includePrint", true);
    read.watermarkText = valueOr<std::string>(json, "watermarkText", "PROOF");
    read.watermarkOpacity = clampedOpacity(valueOr(json, "watermarkOpacity", 0.34));
    options = std::move(read);
}

namespace ExportFolderReveal {

std::string sanitizeFolderName(std::string_view name) {
    std::u32string cleaned;
    bool pendingDash = false;
    // pendingDash marks a run of forbidden characters that follows kept text. The dash is written
    // only when another kept character comes after the run, so forbidden characters at either end
    // vanish: "a/:b" gives "a-b", and "/a?" gives "a".
    for (char32_t scalar : unicodeScalars(trimmed(name))) {
        if (isForbiddenInFolderName(scalar)) {
            pendingDash = !cleaned.empty();
            continue;
        }
        if (pendingDash)
            cleaned.push_back(U'-');
        pendingDash = false;
        cleaned.push_back(scalar);
    }
    // This trim also empties "." and "..", since they hold only trimmed characters.
    std::string result = trimmedOfDotsDashesAndSpaces(utf8Text(cleaned));
    constexpr std::size_t longestName = 200;
    // The 200 limit counts grapheme clusters, so the cut never splits a combined character. The
    // cut can leave a dot, dash or blank at the end, hence the second trim.
    if (graphemeCount(result) > longestName)
        result = trimmedOfDotsDashesAndSpaces(graphemePrefix(result, longestName));
    // Two hundred characters can still be more bytes than a folder name may
    // hold; the safe-name rule cuts to the limit at a character boundary.
    return trimmedOfDotsDashesAndSpaces(safeFileName(result, ""));
}

std::string folderName(std::string_view name, std::string_view fallback) {
    std::string cleaned = sanitizeFolderName(name);
    if (!cleaned.empty())
        return cleaned;
    cleaned = sanitizeFolderName(fallback);
    if (!cleaned.empty())
        return cleaned;
    return "Quillmark Exports";
}

} // namespace ExportFolderReveal

} // namespace quillmark
