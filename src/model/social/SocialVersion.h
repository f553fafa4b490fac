#pragma once

// One recipe for a captioned 9:16 vertical made from a range of the master
// and the song, with the ordered cuts the composer renders. A project keeps
// its versions in the library file, so the JSON form is a stored format.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "model/CaptionFont.h"
#include "platform/foundation/JsonCoding.h"
#include "platform/foundation/Uuid.h"
#include "model/social/BeatPacing.h"
#include "model/social/CaptionStyle.h"
#include "model/social/CaptionStyleFont.h"
#include "model/social/RecipeKeys.h"
#include "model/social/SocialCut.h"
#include "model/social/SocialFraming.h"
#include "model/social/SocialLook.h"

namespace quillmark {

// The section name of a version made for the whole range.
inline constexpr std::string_view wholeRangeSectionName = "All";

struct SocialVersion {
    Uuid id = Uuid::random();
    CaptionStyle captionStyle = CaptionStyle::clean;
    CaptionFont captionFont = CaptionFont::grotesk;
    SocialLook look = SocialLook::natural;
    SocialFraming framing = SocialFraming::story;
    BeatPacing pacing = BeatPacing::smart;
    double rangeStart = 0;       // seconds into the master
    double rangeDuration = 0;    // seconds
    double captionOffset = 0;    // seconds added to the range time when captions are looked up
    std::vector<SocialCut> cuts; // in timeline order
    bool isKept = true;
    std::string posterPath; // empty: no poster chosen yet
    std::string sectionName = std::string(wholeRangeSectionName);
    bool isFresh = false; // made by the latest pack run
    std::vector<std::string> tags;

    // "Hook · big stacked lyrics · Didot type · warm film grade": the section
    // (left out for "All"), the caption style in words, the font and the look
    // in words. Framing and pacing are not part of it.
    std::string recipeSummary() const;

    // The recipe key of this version's style, font, look, framing, section and start.
    std::string recipeKey() const;

    bool operator==(const SocialVersion&) const = default;
};

// Writing emits all fifteen keys. Reading requires the style, look, framing,
// pacing, range and cuts; other keys fall back when missing (a new id, the
// style's default font, offset 0, kept, no poster, section "All", not fresh,
// no tags), but a present value of the wrong kind is always an error.
void to_json(Json& json, const SocialVersion& version);
void from_json(const Json& json, SocialVersion& version);

} // namespace quillmark

template <> struct std::hash<quillmark::SocialVersion> {
    std::size_t operator()(const quillmark::SocialVersion& version) const noexcept;
};
