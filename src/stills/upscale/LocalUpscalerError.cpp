/*
 * Builds each LocalUpscalerError through one private constructor. It keeps the user's text as
 * what(), along with a separate detail and the engine, and takes engine names from menuTitle.
 */
#include "stills/upscale/LocalUpscalerError.h"

#include <fmt/format.h>

namespace quillmark {

LocalUpscalerError::LocalUpscalerError(Kind kind, const std::string& text, std::string detail,
                                       std::optional<StillUpscale> engine)
    : std::runtime_error(text), kind_(kind), detail_(std::move(detail)), engine_(engine) {}

// The detail is part of the text and is also kept alone for detail().
LocalUpscalerError LocalUpscalerError::realESRGANUnavailable(const std::string& detail) {
    return {Kind::realESRGANUnavailable,
            fmt::format("{} could not run: {}", menuTitle(StillUpscale::realESRGAN), detail), detail,
            StillUpscale::realESRGAN};
}

// No detail here; the engine is the one the caller passes.
LocalUpscalerError LocalUpscalerError::couldNotFinish(StillUpscale engine) {
    return {Kind::couldNotFinish,
            fmt::format("{} could not finish this frame. The original was not saved in its place.",
                        menuTitle(engine)),
            {},
            engine};
}

LocalUpscalerError LocalUpscalerError::metalFXUnavailable() {
    return {Kind::metalFXUnavailable,
            fmt::format("{} is not available on this computer. {} is still included.",
                        menuTitle(StillUpscale::metalFX), menuTitle(StillUpscale::lanczos)),
            {},
            StillUpscale::metalFX};
}

namespace UpscaleDetail {

// Example: a status of 500 gives "Model download failed (500)."
std::string downloadFailed(long status) {
    return fmt::format("Model download failed ({}).", status);
}

} // namespace UpscaleDetail

} // namespace quillmark
