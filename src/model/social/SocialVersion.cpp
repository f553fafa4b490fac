/*
 * Gives a version its one-line summary and its duplicate key, writes and reads its stored JSON
 * form, and hashes every field. Reading fills a fresh version and moves it in only after every key
 * has been read, so a failed read leaves the target unchanged. The summary and the key are built
 * from the shared helpers in SocialLook, RecipeKeys and CaptionStyleFont.
 */
#include "model/social/SocialVersion.h"

#include <fmt/format.h>

namespace quillmark {

std::string SocialVersion::recipeSummary() const {
    std::string summary;
    // The whole-range section "All" adds no prefix, so such a summary starts directly with the
    // caption style's words.
    if (sectionName != wholeRangeSectionName)
        summary = sectionName + " · ";
    summary += fmt::format("{} · {} type · {}", summaryWords(captionStyle), rawValue(captionFont),
                           summaryWords(look));
    return summary;
}

std::string SocialVersion::recipeKey() const {
    // Qualified so it reaches the free function rather than this member of the same name. The
    // start is rounded to half seconds there: starts 10.1 and 10.2 both give round(20.2) =
    // round(20.4) = 20, so the two versions share a key.
    return quillmark::recipeKey(captionStyle, captionFont, look, framing, sectionName, rangeStart);
}

void to_json(Json& json, const SocialVersion& version) {
    json = Json{
        {"id", version.id},
        {"captionStyle", version.captionStyle},
        {"captionFont", version.captionFont},
        {"look", version.look},
        {"framing", version.framing},
        {"pacing", version.pacing},
        {"rangeStart", version.rangeStart},
        {"rangeDuration", version.rangeDuration},
        {"captionOffset", version.captionOffset},
        {"cuts", version.cuts},
        {"isKept", version.isKept},
        {"posterPath", version.posterPath},
        {"sectionName", version.sectionName},
        {"isFresh", version.isFresh},
        {"tags", version.tags},
    };
}

void from_json(const Json& json, SocialVersion& version) {
    SocialVersion read;
    // A stored version without an id gets a new random one, so two reads of the same JSON give
    // different ids.
    read.id = valueOr<Uuid>(json, "id", Uuid::random());
    read.captionStyle = required<CaptionStyle>(json, "captionStyle");
    // The fallback font depends on the style, which is why the style is read first.
    read.captionFont = valueOr<CaptionFont>(json, "captionFont", defaultFont(read.captionStyle));
    read.look = required<SocialLook>(json, "look");
    read.framing = required<SocialFraming>(json, "framing");
    read.pacing = required<BeatPacing>(json, "pacing");
    read.rangeStart = required<double>(json, "rangeStart");
    read.rangeDuration = required<double>(json, "rangeDuration");
    read.captionOffset = valueOr<double>(json, "captionOffset", 0.0);
    read.cuts = required<std::vector<SocialCut>>(json, "cuts");
    read.isKept = valueOr<bool>(json, "isKept", true);
    read.posterPath = valueOr<std::string>(json, "posterPath", "");
    read.sectionName = valueOr<std::string>(json, "sectionName", std::string(wholeRangeSectionName));
    read.isFresh = valueOr<bool>(json, "isFresh", false);
    read.tags = valueOr<std::vector<std::string>>(json, "tags", {});
    version = std::move(read);
}

} // namespace quillmark

std::size_t
std::hash<quillmark::SocialVersion>::operator()(const quillmark::SocialVersion& version) const noexcept {
    std::size_t seed = std::hash<quillmark::Uuid>{}(version.id);
    auto mix = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    // Enum fields are mixed by their underlying value.
    mix(static_cast<std::size_t>(version.captionStyle));
    mix(static_cast<std::size_t>(version.captionFont));
    mix(static_cast<std::size_t>(version.look));
    mix(static_cast<std::size_t>(version.framing));
    mix(static_cast<std::size_t>(version.pacing));
    mix(std::hash<double>{}(version.rangeStart));
    mix(std::hash<double>{}(version.rangeDuration));
    mix(std::hash<double>{}(version.captionOffset));
    // Cuts, and tags below, are mixed one by one and then by their count, so the list's length
    // also feeds the seed; an empty list still adds its zero count.
    for (const auto& cut : version.cuts)
        mix(std::hash<quillmark::SocialCut>{}(cut));
    mix(version.cuts.size());
    mix(version.isKept ? 1 : 0);
    mix(std::hash<std::string>{}(version.posterPath));
    mix(std::hash<std::string>{}(version.sectionName));
    mix(version.isFresh ? 1 : 0);
    for (const auto& tag : version.tags)
        mix(std::hash<std::string>{}(tag));
    mix(version.tags.size());
    return seed;
}
