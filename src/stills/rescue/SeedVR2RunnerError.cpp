/*
 * Builds the two SeedVR2RunnerError values: failed keeps the caller's text as its description, and
 * noImage uses a fixed sentence.
 */
#include "stills/rescue/SeedVR2RunnerError.h"

namespace quillmark {

SeedVR2RunnerError SeedVR2RunnerError::failed(const std::string& text) {
    return SeedVR2RunnerError(Kind::failed, text);
}

SeedVR2RunnerError SeedVR2RunnerError::noImage() {
    return SeedVR2RunnerError(Kind::noImage,
                              "mflux-upscale-seedvr2 returned no image. Creative upscale did not run.");
}

} // namespace quillmark
