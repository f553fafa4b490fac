#pragma once

// Copies of one still or one clip in the pixel sizes of chosen social
// formats, as flat files ("<base>-<suffix>.<ext>") or one folder per format
// ("<Title>-<width>×<height>/<base>.<ext>").

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include <QImage>

#include "model/SocialFormat.h"

namespace quillmark::MediaExporter {

// "TikTok / Reels / Shorts" → "tiktok-reels-shorts".
std::string flatSuffix(SocialFormat format);
// "TikTok / Reels / Shorts" at 1080 × 1920 → "TikTok-Reels-Shorts-1080×1920".
std::string subfolderName(SocialFormat format);

// Writes a picture as PNG or JPEG (quality 0.94); throws MediaExporterError::cannotEncodeImage.
using StillImageWriter =
    std::function<void(const QImage& picture, const std::filesystem::path& to, bool png)>;
// Reframes a clip to exactly `width` × `height`; throws the writer's errors.
using ClipReframer = std::function<void(const std::filesystem::path& from, const std::filesystem::path& to,
                                        int width, int height, std::stop_token stop)>;

// The still cropped around its subject to each format's aspect, resized to
// its pixel size and written with `writeImage`, in list order (a format
// listed twice is written twice). Returns the files written. Throws a folder
// or writer failure; files written before it stay.
std::vector<std::filesystem::path> writeSocialSizes(const QImage& still,
                                                    const std::vector<SocialFormat>& formats, bool png,
                                                    const std::filesystem::path& to,
                                                    const std::string& baseName, bool subfolders,
                                                    const StillImageWriter& writeImage);
// The same with this system's still writer (MediaExporter::writeImage).
std::vector<std::filesystem::path> writeSocialSizes(const QImage& still,
                                                    const std::vector<SocialFormat>& formats, bool png,
                                                    const std::filesystem::path& to,
                                                    const std::string& baseName, bool subfolders);

// The clip reframed to 1080 × 1920 for each vertical video format of the
// list (IG Story, TikTok / Reels / Shorts, Spotify Canvas), one after the
// other; other formats are passed over. Returns the files written; throws as
// writeSocialSizes, and Cancelled through the reframer.
std::vector<std::filesystem::path>
writeSocialClipSizes(const std::filesystem::path& clip, const std::vector<SocialFormat>& formats,
                     const std::filesystem::path& to, const std::string& baseName, bool subfolders,
                     const ClipReframer& reframe, std::stop_token stop = {});
// The same with this system's reframer (reframeClip).
std::vector<std::filesystem::path> writeSocialClipSizes(const std::filesystem::path& clip,
                                                        const std::vector<SocialFormat>& formats,
                                                        const std::filesystem::path& to,
                                                        const std::string& baseName, bool subfolders,
                                                        std::stop_token stop = {});

} // namespace quillmark::MediaExporter
