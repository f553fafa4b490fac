/*
 * Reads a finished clip's display size, trying the cheap movie-header read first and the full
 * media measure only when it gives nothing.
 */
#include "app/actions/ClipHeaderSizes.h"

#include "platform/media/AssetProbe.h"
#include "stills/pictures/VideoSizes.h"

namespace quillmark {

std::optional<StillPixels::VideoDisplaySize> headerVideoSize(const std::filesystem::path& file) {
    // The header read is converted to the shared size type; a missing result sends the caller to
    // the full measure.
    const auto shown = media::headerDisplaySize(file);
    if (!shown)
        return std::nullopt;
    return StillPixels::VideoDisplaySize{shown->width, shown->height};
}

std::optional<StillPixels::VideoDisplaySize> clipDisplaySize(const std::filesystem::path& file) {
    if (auto size = headerVideoSize(file))
        return size;
    return StillPixels::videoDisplaySize(file.string());
}

} // namespace quillmark
