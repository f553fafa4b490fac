#pragma once

// The worker half of the still inspector's preview: the quick picture shown
// before the master is read, the size cap, and what is made from the master
// frame (the compare pair of a rescued still, else the upscaled picture with
// the automatic crop windows). Runs off the main thread; no widgets.

#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>

#include <QImage>

#include "model/CandidateFrame.h"
#include "model/StillUpscale.h"

namespace quillmark {

// The 2× upscale the preview runs; the stop token is polled.
using PreviewUpscale =
    std::function<QImage(const QImage& picture, StillUpscale engine, double strength, std::stop_token stop)>;

struct PreviewPicture {
    QImage preview;
    // The creative picture of a rescued still (none when it does not decode).
    std::optional<QImage> creative;
    bool compare = false;
    // Keyed by the crop mode's raw value; set by the upscale branch only.
    std::optional<std::map<std::string, FrameCropWindow>> autoCrops;
    // The still's thumbnail is missing: the master frame makes a new one.
    bool needsThumbnail = false;
};

// The picture itself when its longer side is at most `maxSide`.
QImage downscaledForPreview(const QImage& picture, int maxSide);

// The rescued file when it decodes, else the thumbnail when it decodes.
std::optional<QImage> quickPreviewPicture(const CandidateFrame& still);

// Throws Cancelled when `stop` is requested; other failures as thrown by the
// upscale.
PreviewPicture previewFromMaster(const QImage& master, const CandidateFrame& still, bool fillsWindow,
                                 StillUpscale engine, double strength, const PreviewUpscale& upscale,
                                 std::stop_token stop);

} // namespace quillmark
