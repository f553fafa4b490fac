/*
 * Maps each pack folder to its name field through one table of member pointers, and folderName,
 * to_json and from_json all walk it, so the three stay in step. The JSON writing puts the
 * bookmarks in only when present. Reading gives every key a fallback taken from a freshly built
 * record.
 */
#include "model/LibraryLocations.h"

namespace quillmark {

namespace {

// The folder-name fields with their keys, in PackFolder order.
struct FolderField {
    PackFolder folder;
    const char* key;
    // A pointer to member: applying it to a record with .* or ->* reaches that folder's string.
    std::string LibraryLocations::*field;
};

// These keys are used in both directions. Renaming one makes older files fall back to the default
// name for that folder.
constexpr std::array<FolderField, 8> folderFields{{
    {PackFolder::heroes, "heroFolder", &LibraryLocations::heroFolder},
    {PackFolder::stills, "stillsFolder", &LibraryLocations::stillsFolder},
    {PackFolder::clips, "clipsFolder", &LibraryLocations::clipsFolder},
    {PackFolder::delivery, "deliveryFolder", &LibraryLocations::deliveryFolder},
    {PackFolder::verticals, "verticalsFolder", &LibraryLocations::verticalsFolder},
    {PackFolder::stems, "stemsFolder", &LibraryLocations::stemsFolder},
    {PackFolder::proofs, "proofsFolder", &LibraryLocations::proofsFolder},
    {PackFolder::print, "printFolder", &LibraryLocations::printFolder},
}};

} // namespace

const std::string& LibraryLocations::folderName(PackFolder folder) const {
    for (const FolderField& entry : folderFields)
        if (entry.folder == folder)
            return this->*entry.field;
    // Reached only for a value matching no row; the hero folder name is returned then.
    return heroFolder;
}

void to_json(Json& json, const LibraryLocations& locations) {
    json = Json::object();
    putOptional(json, "cacheBookmark", locations.cacheBookmark);
    json["cacheDisplayName"] = locations.cacheDisplayName;
    putOptional(json, "exportBookmark", locations.exportBookmark);
    json["exportDisplayName"] = locations.exportDisplayName;
    for (const FolderField& entry : folderFields)
        json[entry.key] = locations.*entry.field;
    putOptional(json, "creativeModelBookmark", locations.creativeModelBookmark);
    json["creativeModelDisplayName"] = locations.creativeModelDisplayName;
}

void from_json(const Json& json, LibraryLocations& locations) {
    LibraryLocations read;
    read.cacheBookmark = optional<std::vector<std::uint8_t>>(json, "cacheBookmark");
    // The fresh record's value is the fallback, so an absent key keeps the default; for example, a
    // missing heroFolder stays "01_Hero_Selects".
    read.cacheDisplayName = valueOr(json, "cacheDisplayName", read.cacheDisplayName);
    read.exportBookmark = optional<std::vector<std::uint8_t>>(json, "exportBookmark");
    read.exportDisplayName = valueOr(json, "exportDisplayName", read.exportDisplayName);
    for (const FolderField& entry : folderFields)
        read.*entry.field = valueOr(json, entry.key, read.*entry.field);
    read.creativeModelBookmark = optional<std::vector<std::uint8_t>>(json, "creativeModelBookmark");
    read.creativeModelDisplayName = valueOr(json, "creativeModelDisplayName", read.creativeModelDisplayName);
    // Assigned only after every read, so if a read throws, `locations` keeps its old contents.
    locations = std::move(read);
}

} // namespace quillmark
