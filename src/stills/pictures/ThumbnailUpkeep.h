#pragma once

// Keeping a still's thumbnail in step with its full-resolution copy: which
// file a card shows, whether a thumbnail must be made, and rewriting a stale
// thumbnail without two rewrites of one file racing.

#include <optional>
#include <string>

#include <QImage>

namespace quillmark::StillPixels {

// True for an empty path, a missing file or one that does not decode.
bool needsThumbnail(const std::string& path);

// A thumbnail is stale when it is more than 8 px smaller than its full copy
// and more than 4 % wider in shape.
bool thumbnailIsStale(int thumbWidth, int thumbHeight, int fullWidth, int fullHeight);

struct ThumbnailDisplay {
    std::string path; // the file to show
    bool stale = false;
    bool operator==(const ThumbnailDisplay&) const = default;
};

// The full copy when it is readable and the thumbnail is missing or stale,
// else the readable thumbnail; none when neither can be read.
std::optional<ThumbnailDisplay> thumbnailDisplayFile(const std::string& thumbnailPath);

// Rewrites a stale thumbnail (480 px) from `picture` when no other rewrite of
// it is running and its full copy exists; true when a new thumbnail was
// written. Throws the writer's error (the old file then stays).
bool regenerateThumbnail(const std::string& thumbnailPath, const QImage& picture);

} // namespace quillmark::StillPixels
