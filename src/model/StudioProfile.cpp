/*
 * Writes a studio profile as a JSON object with one key per field and reads it back.
 */
#include "model/StudioProfile.h"

namespace quillmark {

void to_json(Json& json, const StudioProfile& profile) {
    json = Json::object();
    json["name"] = profile.name;
    json["email"] = profile.email;
    json["website"] = profile.website;
    json["accentHex"] = profile.accentHex;
    putOptional(json, "logoBookmark", profile.logoBookmark);
}

// Reads into a fresh profile and assigns it only at the end, so if any read throws, `profile`
// keeps all its old values.
void from_json(const Json& json, StudioProfile& profile) {
    StudioProfile read;
    read.name = required<std::string>(json, "name");
    read.email = required<std::string>(json, "email");
    read.website = required<std::string>(json, "website");
    read.accentHex = required<std::string>(json, "accentHex");
    read.logoBookmark = optional<std::vector<std::uint8_t>>(json, "logoBookmark");
    profile = std::move(read);
}

} // namespace quillmark
