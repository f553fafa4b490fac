#pragma once

// Names of the files the system writes and identity keys of files it reads.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Uuid.h"

namespace quillmark {

// A picture's width and height in pixels, as measured (sign ignored by the tests below).
struct PixelDimensions {
    double width = 0;
    double height = 0;
    bool operator==(const PixelDimensions&) const = default;
};

// True when a picture of `size` is large enough to stand in for one of
// `fitsWithin`: each side, longer against longer, within 2 % plus 8 pixels.
bool pixelSize(PixelDimensions size, PixelDimensions fitsWithin);

// Lower case without diacritics; letters and digits kept, every run of other
// characters one "-", never a "-" at either end. May be empty.
std::string fileNamePart(std::string_view text);

// "clip-3.mp4" → "clip-3-lyrics.mp4"; a name already ending in "-lyrics" is kept.
std::string lyricClipFileName(const std::filesystem::path& clip);

// "path|size|modification seconds" of the file as it is now; unreadable
// attributes count as 0.
std::string fileIdentityKey(const std::filesystem::path& file);

// The last path component without its extension; empty for a blank path.
std::string fileStem(std::string_view path);

// "PROJECT-UUID|grant fingerprint|revision", "none" standing in for a missing
// project or grant.
std::string masterCacheKey(const std::optional<Uuid>& projectID,
                           const std::optional<std::vector<std::uint8_t>>& bookmark, long long revision);

// True when neither path is empty and something exists at each.
bool bothFilesExist(std::string_view first, std::string_view second);

} // namespace quillmark
