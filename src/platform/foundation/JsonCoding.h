#pragma once

// JSON conventions shared by every stored record.
//
// Strict records read each key with `required`; lenient records read with
// `valueOr` (a missing or null key takes the fallback, a present key that
// cannot be read is still an error). Optional values are left out when empty
// (`putOptional`). Dates are ISO-8601 in whole seconds, bytes are Base64.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillmark {

using Json = nlohmann::json;

// Stored data that cannot be read back. `what()` is a full sentence.
class DecodingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A value that has no JSON form (a real that is not finite).
class EncodingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace json_detail {
const Json* member(const Json& object, std::string_view key);
[[noreturn]] void rethrowAsDecodingError(std::string_view key, const std::exception& error);
[[noreturn]] void throwNotWholeNumber(std::string_view key);

// Whole numbers are read strictly: the JSON library would otherwise read
// true as 1 and 2.5 as 2 without a word. 3.0 is still 3.
template <class T> T decode(const Json& value, std::string_view key) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        if (value.is_number_integer()) {
            if (value.is_number_unsigned()) {
                const auto number = value.get<std::uint64_t>();
                if (number <= static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                    return static_cast<T>(number);
            } else {
                const auto number = value.get<std::int64_t>();
                if (std::in_range<T>(number))
                    return static_cast<T>(number);
            }
        } else if (value.is_number_float()) {
            const double number = value.get<double>();
            // The upper bound is exclusive: max() + 1 is exactly representable, max() may not be.
            if (number == std::trunc(number) &&
                number >= static_cast<double>(std::numeric_limits<T>::min()) &&
                number < static_cast<double>(std::numeric_limits<T>::max()) + 1.0)
                return static_cast<T>(number);
        }
        throwNotWholeNumber(key);
    } else {
        return value.get<T>();
    }
}
} // namespace json_detail

template <class T> T required(const Json& object, std::string_view key) {
    const Json* value = json_detail::member(object, key);
    if (value == nullptr || value->is_null())
        throw DecodingError("The saved data is missing the required value \"" + std::string(key) + "\".");
    try {
        return json_detail::decode<T>(*value, key);
    } catch (const DecodingError&) {
        throw;
    } catch (const std::exception& error) {
        json_detail::rethrowAsDecodingError(key, error);
    }
}

template <class T> std::optional<T> optional(const Json& object, std::string_view key) {
    const Json* value = json_detail::member(object, key);
    if (value == nullptr || value->is_null())
        return std::nullopt;
    try {
        return json_detail::decode<T>(*value, key);
    } catch (const DecodingError&) {
        throw;
    } catch (const std::exception& error) {
        json_detail::rethrowAsDecodingError(key, error);
    }
}

template <class T> T valueOr(const Json& object, std::string_view key, T fallback) {
    auto value = optional<T>(object, key);
    return value ? std::move(*value) : std::move(fallback);
}

template <class T> void putOptional(Json& object, std::string_view key, const std::optional<T>& value) {
    if (value)
        object[std::string(key)] = *value;
}

// Pretty-printed text with sorted keys. Throws EncodingError when a number is
// not finite: such a file could not be read back.
std::string encodePretty(const Json& json);

// Parses text, turning a syntax error into a DecodingError.
Json parseJson(std::string_view text);

// Keeps stored reals finite: anything else becomes the fallback.
inline double finiteOr(double value, double fallback = 0.0) {
    return std::isfinite(value) ? value : fallback;
}

} // namespace quillmark

namespace nlohmann {

// Dates are ISO-8601 internet date-times in whole seconds, UTC with "Z".
template <> struct adl_serializer<std::chrono::system_clock::time_point> {
    static void to_json(json& json, const std::chrono::system_clock::time_point& date);
    static void from_json(const json& json, std::chrono::system_clock::time_point& date);
};

// Byte strings are Base64 text.
template <> struct adl_serializer<std::vector<std::uint8_t>> {
    static void to_json(json& json, const std::vector<std::uint8_t>& bytes);
    static void from_json(const json& json, std::vector<std::uint8_t>& bytes);
};

} // namespace nlohmann
