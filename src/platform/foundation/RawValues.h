#pragma once

// One table per enumeration maps each case to its stored text (its raw value).
// Specialise RawValueTable<E> with a constexpr `entries` array of
// {case, "raw value"} pairs in declaration order; rawValue, fromRawValue,
// allCases and the JSON conversions below then work for that enumeration.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonCoding.h"

namespace quillmark {

template <class E> struct RawValueTable;

template <class E>
concept RawValueEnum = std::is_enum_v<E> && requires { RawValueTable<E>::entries; };

template <RawValueEnum E> constexpr std::string_view rawValue(E value) {
    for (const auto& [entryCase, text] : RawValueTable<E>::entries)
        if (entryCase == value)
            return text;
    return {};
}

template <RawValueEnum E> constexpr std::optional<E> fromRawValue(std::string_view text) {
    for (const auto& [entryCase, entryText] : RawValueTable<E>::entries)
        if (entryText == text)
            return entryCase;
    return std::nullopt;
}

// Every case, in declaration order.
template <RawValueEnum E> std::vector<E> allCases() {
    std::vector<E> cases;
    cases.reserve(RawValueTable<E>::entries.size());
    for (const auto& entry : RawValueTable<E>::entries)
        cases.push_back(entry.first);
    return cases;
}

template <RawValueEnum E> void to_json(nlohmann::json& json, const E& value) {
    json = std::string(rawValue(value));
}

// A stored text that is not one of the raw values makes the record unreadable.
template <RawValueEnum E> void from_json(const nlohmann::json& json, E& value) {
    if (!json.is_string())
        throw DecodingError("A stored choice in the saved data is not text.");
    const auto& text = json.get_ref<const std::string&>();
    auto parsed = fromRawValue<E>(text);
    if (!parsed)
        throw DecodingError("The saved data holds an unknown choice \"" + text + "\".");
    value = *parsed;
}

} // namespace quillmark
