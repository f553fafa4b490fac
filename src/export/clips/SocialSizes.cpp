/*
 * Writes copies of one still or one clip for a list of social formats. File and folder names come
 * from the format's title: a lowercased, dashed suffix for flat files, or a dashed title with the
 * pixel size for a subfolder. writeSocialSizes crops and resizes the still to each format's own
 * size. writeSocialClipSizes reframes the clip only for the vertical formats, always at 1080 ×
 * 1920. The overloads without a writer argument plug in writeImage and reframeClip.
 */
#include "export/clips/SocialSizes.h"

#include "platform/foundation/Text.h"

#include <fmt/format.h>

#include "export/clips/PackFileHelpers.h"
#include "export/clips/SystemExport.h"
#include "stills/pictures/StillCrop.h"
#include "stills/pictures/StillImages.h"

namespace quillmark::MediaExporter {

namespace {

constexpr int kClipWidth = 1080;
constexpr int kClipHeight = 1920;

std::string dashed(std::string_view title) {
    // " / " is replaced before single spaces, so "TikTok / Reels / Shorts" becomes
    // "TikTok-Reels-Shorts" and not "TikTok---Reels---Shorts".
    return replacedAll(replacedAll(std::string(title), " / ", "-"), " ", "-");
}

std::string asciiLower(std::string text) {
    // Only the bytes A to Z change, so multi-byte UTF-8 characters in a title pass through
    // untouched.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool isVerticalClipFormat(SocialFormat format) {
    return format == SocialFormat::igStory || format == SocialFormat::tiktok ||
           format == SocialFormat::spotifyCanvas;
}

// The file of one format: flat in `to`, or in its own subfolder (created).
std::filesystem::path fileFor(SocialFormat format, const std::filesystem::path& to,
                              const std::string& baseName, bool subfolders, const std::string& extension) {
    // A flat file of base "Chorus" for the TikTok format is "Chorus-tiktok-reels-shorts.mp4".
    if (!subfolders)
        return to / fmt::format("{}-{}.{}", baseName, flatSuffix(format), extension);
    const std::filesystem::path folder = to / subfolderName(format);
    // The subfolder is created here, before anything is written into it.
    std::filesystem::create_directories(folder);
    return folder / fmt::format("{}.{}", baseName, extension);
}

} // namespace

std::string flatSuffix(SocialFormat format) {
    return dashed(asciiLower(std::string(title(format))));
}

std::string subfolderName(SocialFormat format) {
    // The "×" is U+00D7, so the folder name holds a non-ASCII UTF-8 character.
    return fmt::format("{}-{}\u00d7{}", dashed(title(format)), pixelWidth(format), pixelHeight(format));
}

std::vector<std::filesystem::path> writeSocialSizes(const QImage& still,
                                                    const std::vector<SocialFormat>& formats, bool png,
                                                    const std::filesystem::path& to,
                                                    const std::string& baseName, bool subfolders,
                                                    const StillImageWriter& writeImage) {
    // The destination is created even when the list of formats is empty.
    std::filesystem::create_directories(to);
    std::vector<std::filesystem::path> written;
    for (SocialFormat format : formats) {
        const int width = pixelWidth(format);
        const int height = pixelHeight(format);
        // Cropped first to the target aspect, so the resize does not stretch: 1080 × 1920 asks for
        // an aspect of 0.5625.
        const QImage sized = StillPixels::resized(
            StillPixels::autoCrop(still, static_cast<double>(width) / height), width, height);
        const auto file = fileFor(format, to, baseName, subfolders, png ? "png" : "jpg");
        writeImage(sized, file, png);
        // A path is recorded only after its writer returns, so a throwing write leaves it out of
        // the result.
        written.push_back(file);
    }
    return written;
}

std::vector<std::filesystem::path> writeSocialClipSizes(const std::filesystem::path& clip,
                                                        const std::vector<SocialFormat>& formats,
                                                        const std::filesystem::path& to,
                                                        const std::string& baseName, bool subfolders,
                                                        const ClipReframer& reframe, std::stop_token stop) {
    std::filesystem::create_directories(to);
    std::vector<std::filesystem::path> written;
    for (SocialFormat format : formats) {
        // Square and other non-vertical formats get no clip and no entry in the result.
        if (!isVerticalClipFormat(format))
            continue;
        const auto file = fileFor(format, to, baseName, subfolders, "mp4");
        // Every vertical format is reframed to the same fixed 1080 × 1920, not to the format's own
        // pixel size.
        reframe(clip, file, kClipWidth, kClipHeight, stop);
        written.push_back(file);
    }
    return written;
}

std::vector<std::filesystem::path> writeSocialSizes(const QImage& still,
                                                    const std::vector<SocialFormat>& formats, bool png,
                                                    const std::filesystem::path& to,
                                                    const std::string& baseName, bool subfolders) {
    // Forwards with writeImage as the still writer.
    return writeSocialSizes(still, formats, png, to, baseName, subfolders, writeImage);
}

std::vector<std::filesystem::path> writeSocialClipSizes(const std::filesystem::path& clip,
                                                        const std::vector<SocialFormat>& formats,
                                                        const std::filesystem::path& to,
                                                        const std::string& baseName, bool subfolders,
                                                        std::stop_token stop) {
    return writeSocialClipSizes(clip, formats, to, baseName, subfolders, reframeClip, std::move(stop));
}

} // namespace quillmark::MediaExporter
