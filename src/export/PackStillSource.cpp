#include "export/PackStillSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "stills/BestStill.h"
#include "stills/FullResolution.h"
#include "stills/StillFrames.h"
#include "stills/StillImages.h"

namespace quillmark::MediaExporter {

namespace {

int pixels(std::int64_t stored) {
    return static_cast<int>(std::clamp<std::int64_t>(stored, 0, std::numeric_limits<int>::max()));
}

double atTimescale600(double seconds) {
    return std::round(seconds * 600) / 600;
}

} // namespace

std::optional<StillSource> stillSource(const PackExportRun& run, const CandidateFrame& still,
                                       FrameGenerator& frames) {
    const int width = pixels(run.project.sourceWidth);
    const int height = pixels(run.project.sourceHeight);
    const double asked = atTimescale600(still.timestamp);

    if (auto saved = StillPixels::bestStill(still, width, height);
        saved && !saved->isPreview && saved->path != still.rescuedPath)
        return StillSource{std::move(saved->image), asked, true, false};

    if (run.hasVideoTrack) {
        double shown = asked;
        if (auto frame = copyFrame(frames, run.readableMaster, still.timestamp, shown);
            frame && !frame->isNull()) {
            StillPixels::storeFullStill(*frame, still.thumbnailPath, width, height);
            return StillSource{std::move(*frame), shown, false, false};
        }
        if (auto grab = StillPixels::grabFrame(run.readableMaster, still.timestamp, 0, 0);
            grab && StillPixels::isFullResolution(grab->width(), grab->height(), width, height)) {
            StillPixels::storeFullStill(*grab, still.thumbnailPath, width, height);
            return StillSource{std::move(*grab), asked, false, false};
        }
    }

    if (still.hasRescuedFile()) {
        if (auto rescued = StillPixels::image(still.rescuedPath))
            return StillSource{std::move(*rescued), asked, true, true};
    }
    return std::nullopt;
}

} // namespace quillmark::MediaExporter
