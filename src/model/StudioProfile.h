#pragma once

// The studio's name, contact, brand colour and logo.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/JsonCoding.h"

namespace quillmark {

struct StudioProfile {
    std::string name = "My Studio";
    std::string email;
    std::string website;
    std::string accentHex = "#58A6FF"; // "#" and six hex digits
    std::optional<std::vector<std::uint8_t>> logoBookmark;

    bool operator==(const StudioProfile&) const = default;
};

// "name", "email", "website" and "accentHex" are required on reading;
// "logoBookmark" is written only when present. Nothing is validated.
void to_json(Json& json, const StudioProfile& profile);
void from_json(const Json& json, StudioProfile& profile);

} // namespace quillmark
