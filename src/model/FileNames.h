#pragma once

// Names of the files the system writes and identity keys of files it reads.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/CandidateFrame.h"
#include "model/StillUpscale.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

struct QuillmarkProject;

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

// What names one exported still.
struct StillFileNameRequest {
    std::string baseName; // the artist, or the project title
    std::optional<std::string> label;
    std::optional<int> index; // written "%03d"
    double seconds = 0;       // time of the still in the master
    FrameCropMode cropMode = FrameCropMode::autoCrop;
    StillUpscale upscale = StillUpscale::original;
    std::optional<FrameCropSize> outputSize; // the written picture's size, when known
    std::int64_t masterWidth = 0;
    std::int64_t masterHeight = 0;
    bool isPNG = false;
};

// "nova-lake-hero-003-1m07s-4x5-metalfx-3456x4320.jpg": base, label, index,
// duration stamp, crop, engine and pixel size, empty parts left out. The
// name always fits in one file name: a long base name or label is shortened.
std::string stillFileName(const StillFileNameRequest& request);

// What names a still of `project` at `seconds` in `crop`, written by `upscale`:
// the project's artist (its title without one) and its master's size. The
// label and index are the caller's to add.
StillFileNameRequest stillFileNameRequest(const QuillmarkProject& project, double seconds, FrameCropMode crop,
                                          StillUpscale upscale, bool png,
                                          std::optional<FrameCropSize> outputSize = std::nullopt);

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
