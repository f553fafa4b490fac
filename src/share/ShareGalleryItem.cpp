/*
 * Converts gallery items to and from the JSON the page script reads, and maps picture extensions
 * to media types.
 */
#include "share/ShareGalleryItem.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Text.h"

namespace quillmark {

void to_json(nlohmann::json& json, const ShareGalleryItem& item) {
    json = nlohmann::json{{"file", item.file}, {"caption", item.caption}};
    if (item.type)
        json["type"] = *item.type;
}

void from_json(const nlohmann::json& json, ShareGalleryItem& item) {
    json.at("file").get_to(item.file);
    json.at("caption").get_to(item.caption);
    // type is reset first so that an item reused for reading does not keep an earlier value when
    // the JSON has no type key.
    item.type.reset();
    if (const auto type = json.find("type"); type != json.end())
        item.type = type->get<std::string>();
}

namespace ShareComposer {

std::optional<std::string> imageType(std::string_view extension) {
    const std::string lower = lowercased(extension);
    if (lower == "jpg" || lower == "jpeg")
        return "image/jpeg";
    // These three extensions are their own media subtype, so the lowercased extension is appended
    // directly; "jpg" needs the separate case above.
    if (lower == "png" || lower == "webp" || lower == "gif")
        return "image/" + lower;
    return std::nullopt;
}

} // namespace ShareComposer

} // namespace quillmark
