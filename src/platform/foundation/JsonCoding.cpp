/*
 * Holds the out-of-line parts of the JSON conventions: key lookup and error wording for the decode
 * templates, and a finiteness check before pretty printing. It also has a parse that reports
 * syntax errors as DecodingError. Its serializers store time points as ISO-8601 text and byte
 * vectors as Base64, and read both back strictly.
 */
#include "platform/foundation/JsonCoding.h"

#include <cmath>

#include "platform/foundation/Base64.h"
#include "platform/foundation/IsoDate.h"

namespace quillmark {

namespace json_detail {

// A missing key gives nullptr, so required and optional decide between an error and a fallback; a
// value that is not an object is always an error.
const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object())
        throw DecodingError("The saved data holds a value where a record was expected.");
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

void rethrowAsDecodingError(std::string_view key, const std::exception& error) {
    throw DecodingError("The saved value \"" + std::string(key) + "\" could not be read (" + error.what() +
                        ").");
}

void throwNotWholeNumber(std::string_view key) {
    throw DecodingError("The saved value \"" + std::string(key) + "\" is not a whole number.");
}

} // namespace json_detail

namespace {

// Walks arrays and objects recursively, because the JSON library writes a NaN or an infinity as
// null, which would not read back as the number.
void checkFinite(const Json& json) {
    if (json.is_number_float()) {
        if (!std::isfinite(json.get<double>()))
            throw EncodingError("A number in the data is not finite, so the data cannot be saved.");
    } else if (json.is_structured()) {
        for (const auto& element : json)
            checkFinite(element);
    }
}

} // namespace

std::string encodePretty(const Json& json) {
    checkFinite(json);
    // Indents by two spaces; keys come out sorted because the library's default object type is an
    // ordered map.
    return json.dump(2);
}

Json parseJson(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        // Only syntax errors are reworded; any other exception passes through unchanged.
        throw DecodingError(std::string("The saved data is not valid JSON (") + error.what() + ").");
    }
}

} // namespace quillmark

namespace nlohmann {

void adl_serializer<std::chrono::system_clock::time_point>::to_json(
    json& json, const std::chrono::system_clock::time_point& date) {
    // Sub-second parts are lost here, so a stored date reads back equal only after wholeSeconds.
    json = quillmark::formatISO8601(date);
}

void adl_serializer<std::chrono::system_clock::time_point>::from_json(
    const json& json, std::chrono::system_clock::time_point& date) {
    if (!json.is_string())
        throw quillmark::DecodingError("A date in the saved data is not text.");
    // Both a non-text value and text that parseISO8601 refuses become a DecodingError, so a date
    // is never silently defaulted.
    auto parsed = quillmark::parseISO8601(json.get_ref<const std::string&>());
    if (!parsed)
        throw quillmark::DecodingError("A date in the saved data is not an ISO-8601 date.");
    date = *parsed;
}

void adl_serializer<std::vector<std::uint8_t>>::to_json(json& json, const std::vector<std::uint8_t>& bytes) {
    json = quillmark::base64Encode(bytes);
}

void adl_serializer<std::vector<std::uint8_t>>::from_json(const json& json,
                                                          std::vector<std::uint8_t>& bytes) {
    if (!json.is_string())
        throw quillmark::DecodingError("Stored bytes in the saved data are not Base64 text.");
    // base64Decode refuses a bad length, bad padding or a foreign character, and each of these
    // becomes a DecodingError here.
    auto decoded = quillmark::base64Decode(json.get_ref<const std::string&>());
    if (!decoded)
        throw quillmark::DecodingError("Stored bytes in the saved data are not valid Base64 text.");
    bytes = std::move(*decoded);
}

} // namespace nlohmann
