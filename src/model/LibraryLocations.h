#pragma once

// The application's cache and export folders, the default names of the eight
// pack folders and the chosen creative-upscale model.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/PackFolder.h"
#include "platform/foundation/JsonCoding.h"

namespace quillmark {

struct LibraryLocations {
    std::optional<std::vector<std::uint8_t>> cacheBookmark;
    std::string cacheDisplayName;
    std::optional<std::vector<std::uint8_t>> exportBookmark;
    std::string exportDisplayName;
    // Default folder names, one per PackFolder case in the same order. They
    // are stored as typed; whoever joins one to a path makes it safe there.
    std::string heroFolder = "01_Hero_Selects";
    std::string stillsFolder = "02_Social_Library";
    std::string clipsFolder = "03_Motion";
    std::string deliveryFolder = "04_Delivery";
    std::string verticalsFolder = "05_Verticals";
    std::string stemsFolder = "06_Stems";
    std::string proofsFolder = "07_Proofs";
    std::string printFolder = "08_Print";
    std::optional<std::vector<std::uint8_t>> creativeModelBookmark;
    std::string creativeModelDisplayName;

    // The default name of one pack folder.
    const std::string& folderName(PackFolder folder) const;

    bool operator==(const LibraryLocations&) const = default;
};

// Grants are written only when present. Every key is optional on reading (an
// absent key keeps the fresh value); a value of the wrong type fails.
void to_json(Json& json, const LibraryLocations& locations);
void from_json(const Json& json, LibraryLocations& locations);

} // namespace quillmark
