#pragma once

// Which file on disk is the best picture of a still, and keeping a
// full-resolution grab beside its thumbnail.

#include <filesystem>
#include <optional>
#include <string>

#include <QImage>

#include "model/CandidateFrame.h"

namespace quillmark::StillPixels {

struct BestStill {
    QImage image;
    bool isPreview = false; // smaller than a full-resolution still
    std::string path;       // the file it came from
};

// The still's full-resolution copy when it decodes and is full resolution,
// else its rescued file when it decodes (a preview under 481 pixels), else
// its thumbnail when it decodes (a preview unless full resolution); none
// otherwise.
std::optional<BestStill> bestStill(const CandidateFrame& frame, int masterWidth, int masterHeight);

// Keeps a full-resolution picture as the still's "Full" copy (JPEG 0.94) and
// returns its path. A copy that already decodes is never replaced and its
// path is returned; a picture that is not full resolution, a thumbnail path
// without a copy location or a failed write give none.
std::optional<std::string> storeFullStill(const QImage& picture, const std::string& thumbnailPath,
                                          int masterWidth, int masterHeight);

} // namespace quillmark::StillPixels
