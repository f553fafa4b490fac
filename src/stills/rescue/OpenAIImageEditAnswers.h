#pragma once

// Reading the image-edit service's answers: an HTTP status with its body
// becomes one RescueError or success, and a successful body gives the image.
// Every text that could quote the user's key is masked first.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stills/rescue/RescueError.h"

namespace quillmark::OpenAIImageEditClient {

inline constexpr std::string_view unreadableAnswerMessage =
    "The image-edit service sent an answer Quillmark could not read.";

// Every exact occurrence of the trimmed key replaced by its masked form, and
// any other image-edit key blanked out as the failure log does.
std::string maskingKey(std::string_view text, std::string_view key);

// The "error" object's "message" text of a JSON body; else the whole body as
// UTF-8 text; else the empty text.
std::string errorMessage(std::span<const std::uint8_t> body);
// The "error" object's "code" text, else its "type" text, else the empty text.
std::string errorCode(std::span<const std::uint8_t> body);

// A 429 answer: about the account's quota (the code "insufficient_quota", or
// "quota" or "billing" in the message, any case) gives the message or the
// quota sentence; otherwise the service's message, or rateLimited without one.
RescueError rateLimitError(std::span<const std::uint8_t> body, std::string_view key);

// None for 2xx; unauthorized for 401 and 403; the 429 rules; any other
// status gives the service's message.
std::optional<RescueError> responseError(long status, std::span<const std::uint8_t> body,
                                         std::string_view key);

// The bytes of the first "data" entry's "b64_json". An entry with only a
// "url" gives the URL message naming its host; anything else emptyResult. A
// body that is not a JSON object or list gives RescueError::api with
// unreadableAnswerMessage, carrying the reader's words (masked) as its cause
// for the failure log.
std::vector<std::uint8_t> imageData(std::span<const std::uint8_t> body, std::string_view key);

} // namespace quillmark::OpenAIImageEditClient
