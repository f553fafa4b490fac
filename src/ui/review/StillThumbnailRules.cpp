#include "ui/review/StillThumbnailRules.h"

#include <cmath>

namespace quillmark {

namespace {
// What the card loader reads a still at; also what a view asks for before
// it has been laid out.
constexpr int cardPixels = 640;
} // namespace

std::string stillThumbnailLoadKey(const CandidateFrame& still,
                                  const std::optional<std::string>& versionPath) {
    return still.id.toString() + "-" + versionPath.value_or("") + "-" + still.thumbnailPath + "-" +
           still.rescuedPath + "-" + (still.rescueAccepted ? "true" : "false");
}

double stillThumbnailAspect(const std::optional<QSize>& picture) {
    if (picture && picture->width() > 1 && picture->height() > 1)
        return double(picture->width()) / picture->height();
    return 16.0 / 9.0;
}

int stillThumbnailLoadWidth(int shownWidth, double devicePixelRatio) {
    if (shownWidth < 2)
        return cardPixels;
    return int(std::ceil(shownWidth * std::max(devicePixelRatio, 1.0)));
}

} // namespace quillmark
