/*
 * Builds each RescueError case with its fixed sentence; only api and unreachable take text from
 * the caller. missingKey and needsDisclosure reuse the constants listed in
 * Rescue::creativeStopMessages, so the bulk upscale's exact comparison recognises them.
 */
#include "stills/rescue/RescueError.h"

#include <fmt/format.h>

#include "platform/foundation/Text.h"
#include "stills/rescue/RescueConsent.h"

namespace quillmark {

RescueError RescueError::api(std::string_view message) {
    // Trimming first means a message that trims to nothing falls back to the default, e.g. "  "
    // gives "OpenAI could not rescue this still.".
    const std::string text = trimmed(message);
    return {Kind::api, text.empty() ? "OpenAI could not rescue this still." : text};
}

RescueError RescueError::missingKey() {
    // The shared constant keeps this text identical to the creativeStopMessages entry; a
    // hand-written copy could drift and stop matching.
    return {Kind::missingKey, std::string(missingKeyMessage)};
}

RescueError RescueError::needsDisclosure() {
    // The banner of a Rescue waiting for consent to upload says the same.
    return {Kind::needsDisclosure, std::string(Rescue::confirmUploadBanner)};
}

RescueError RescueError::unauthorized() {
    return {Kind::unauthorized, "OpenAI rejected this key. Paste another key here, or open Settings."};
}

RescueError RescueError::rateLimited() {
    return {Kind::rateLimited,
            "OpenAI refused this one still and asked Quillmark to wait. No other image was rendering."};
}

RescueError RescueError::timeout() {
    return {Kind::timeout, "Rescue timed out. Check the network and try again."};
}

RescueError RescueError::unreachable(std::string_view host) {
    return {Kind::unreachable, fmt::format("Quillmark could not reach {}.", host)};
}

RescueError RescueError::invalidStill() {
    return {Kind::invalidStill, "Rescue needs a still JPEG or PNG."};
}

RescueError RescueError::emptyResult() {
    return {Kind::emptyResult, "OpenAI returned no image."};
}

RescueError RescueError::insecureAddress() {
    return {Kind::insecureAddress, "The image-edit address must use https."};
}

} // namespace quillmark
