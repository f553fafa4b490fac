/*
 * Turns the image-edit service's HTTP answers into either image bytes or one RescueError, masking
 * the user's key in any text taken from the service. responseError sorts answers by status, and
 * rateLimitError splits 429 answers into quota cases and plain rate limits. errorMessage and
 * errorCode read the JSON "error" object and fall back to the raw body text. imageData handles 2xx
 * bodies: a parse failure becomes an api error whose nested cause holds the parser's masked words.
 * Anything short of decodable base64 in the first "data" entry becomes emptyResult or a URL
 * message.
 */
#include "stills/rescue/OpenAIImageEditAnswers.h"

#include <exception>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <QUrl>

#include "log/StudioLog.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Text.h"
#include "stills/rescue/OpenAIKeyMask.h"
#include "stills/rescue/Utf8Bytes.h"

namespace quillmark::OpenAIImageEditClient {

namespace {

using nlohmann::json;

json parsed(std::span<const std::uint8_t> body) {
    // Parses without exceptions; invalid JSON yields a discarded value, which is not an object, so
    // errorObject returns null.
    return json::parse(body.begin(), body.end(), nullptr, false);
}

// The "error" object of a JSON body, or null.
json errorObject(std::span<const std::uint8_t> body) {
    const json document = parsed(body);
    if (!document.is_object())
        return nullptr;
    const auto found = document.find("error");
    if (found == document.end() || !found->is_object())
        return nullptr;
    return *found;
}

std::string textMember(const json& object, const char* name) {
    const auto found = object.find(name);
    // An absent or non-string member gives the empty text, which imageData treats as no image.
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

} // namespace

namespace {

// The user reads one plain sentence; the reader's own words, which may quote
// the answer and so the key, go to the failure log only, masked.
[[noreturn]] void throwUnreadableAnswer(std::string_view readerWords, std::string_view key) {
    // std::throw_with_nested nests the exception currently being handled, so the masked words are
    // thrown and caught here only to become that exception. The user-facing api error then wraps
    // them.
    try {
        throw std::runtime_error(maskingKey(readerWords, key));
    } catch (const std::runtime_error&) {
        std::throw_with_nested(RescueError::api(unreadableAnswerMessage));
    }
}

} // namespace

std::string maskingKey(std::string_view text, std::string_view key) {
    std::string result(text);
    const std::string trimmedKey = trimmed(key);
    // A blank key masks nothing itself, but the log redaction below still runs.
    if (!trimmedKey.empty()) {
        const std::string masked = OpenAIKeyStore::maskedKey(trimmedKey);
        // The search resumes past the inserted mask, whose byte length differs from the key's. For
        // a 13-character ASCII key the mask is 3 letters, a 3-byte ellipsis and 4 letters, so 10
        // bytes; a match at 10 resumes at 20.
        for (std::size_t at = result.find(trimmedKey); at != std::string::npos;
             at = result.find(trimmedKey, at + masked.size()))
            result.replace(at, trimmedKey.size(), masked);
    }
    // Also blanks other image-edit keys that the log's redaction recognises, not only this key.
    return StudioLog::redactingApiKeys(result);
}

std::string errorMessage(std::span<const std::uint8_t> body) {
    const json error = errorObject(body);
    if (error.is_object()) {
        const auto found = error.find("message");
        if (found != error.end() && found->is_string())
            return found->get<std::string>();
    }
    // With no usable error message, the whole body becomes the message as text, or the empty text
    // when utf8TextOf gives none.
    return utf8TextOf(body).value_or("");
}

std::string errorCode(std::span<const std::uint8_t> body) {
    const json error = errorObject(body);
    if (!error.is_object())
        return {};
    // "code" wins over "type"; a code that is not a string falls through to type.
    for (const char* name : {"code", "type"}) {
        const auto found = error.find(name);
        if (found != error.end() && found->is_string())
            return found->get<std::string>();
    }
    return {};
}

RescueError rateLimitError(std::span<const std::uint8_t> body, std::string_view key) {
    // The message is masked before its folded copy is searched, so the match runs on the words the
    // user would read.
    const std::string message = maskingKey(errorMessage(body), key);
    const std::string code = errorCode(body);
    const std::string folded = lowercased(message);
    // For example, code "insufficient_quota" with an empty message gives the quota sentence. Code
    // "rate_limit_exceeded" with an empty message gives rateLimited, and with "Slow down" it gives
    // api("Slow down").
    const bool aboutQuota =
        code == "insufficient_quota" || contains(folded, "quota") || contains(folded, "billing");
    if (aboutQuota)
        return RescueError::api(message.empty()
                                    ? "OpenAI refused this still because the account quota is used "
                                      "up. The key was not rejected, and no other image was rendering."
                                    : message);
    return message.empty() ? RescueError::rateLimited() : RescueError::api(message);
}

std::optional<RescueError> responseError(long status, std::span<const std::uint8_t> body,
                                         std::string_view key) {
    if (status >= 200 && status <= 299)
        return std::nullopt;
    // The body is ignored for these statuses, so no service text reaches the user here.
    if (status == 401 || status == 403)
        return RescueError::unauthorized();
    if (status == 429)
        return rateLimitError(body, key);
    // Any other status outside 2xx, including 3xx and 5xx, becomes api with the masked message,
    // which may be empty.
    return RescueError::api(maskingKey(errorMessage(body), key));
}

std::vector<std::uint8_t> imageData(std::span<const std::uint8_t> body, std::string_view key) {
    json document;
    try {
        // Unlike parsed(), this parse throws, so the parser's own description can go to the
        // failure log.
        document = json::parse(body.begin(), body.end());
    } catch (const json::parse_error& error) {
        throwUnreadableAnswer(fmt::format("The answer of OpenAI could not be read as JSON: {}", error.what()),
                              key);
    }
    // A bare text or number at the top is no JSON document either.
    if (!document.is_object() && !document.is_array())
        throwUnreadableAnswer("The answer of OpenAI could not be read as JSON: it holds no object or list.",
                              key);
    // A top-level list is valid JSON but has no "data", so it counts as an empty result rather
    // than an unreadable one.
    if (!document.is_object())
        throw RescueError::emptyResult();
    const auto data = document.find("data");
    if (data == document.end() || !data->is_array() || data->empty())
        throw RescueError::emptyResult();
    // One non-object entry anywhere makes the whole answer empty, even when the first entry holds
    // an image.
    for (const json& entry : *data)
        if (!entry.is_object())
            throw RescueError::emptyResult();
    const json& first = data->front();
    if (const std::string encoded = textMember(first, "b64_json"); !encoded.empty()) {
        // A failed or empty decode falls through to the URL check instead of returning no bytes.
        if (auto bytes = base64Decode(encoded); bytes && !bytes->empty())
            return std::move(*bytes);
    }
    const auto url = first.find("url");
    if (url != first.end() && url->is_string()) {
        const QUrl address(QString::fromStdString(url->get<std::string>()), QUrl::StrictMode);
        if (address.isValid() && !address.isEmpty()) {
            // A valid URL without a host is named "openai" in the message; an invalid URL ends in
            // emptyResult below.
            const std::string host = address.host().isEmpty() ? "openai" : address.host().toStdString();
            throw RescueError::api(fmt::format("OpenAI returned a URL instead of image bytes ({}).", host));
        }
    }
    throw RescueError::emptyResult();
}

} // namespace quillmark::OpenAIImageEditClient
