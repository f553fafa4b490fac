#pragma once

// One picture of a Share gallery, as the page's script reads it.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace quillmark {

struct ShareGalleryItem {
    std::string file;    // relative to the Share folder: "stills/" and the copy's name
    std::string caption; // the source file's name without its extension
    // The picture's media type, given only for sealed pictures: the browser
    // cannot tell it from their ".bin" names when it rebuilds them.
    std::optional<std::string> type;

    bool operator==(const ShareGalleryItem&) const = default;
};

// Keys "caption", "file" and, when known, "type"; reading fails when "file"
// or "caption" is missing.
void to_json(nlohmann::json& json, const ShareGalleryItem& item);
void from_json(const nlohmann::json& json, ShareGalleryItem& item);

namespace ShareComposer {

// "image/jpeg", "image/png", "image/webp" or "image/gif" for a picture
// extension in any letter case; none for other extensions.
std::optional<std::string> imageType(std::string_view extension);

} // namespace ShareComposer

} // namespace quillmark
