#pragma once

// The caption fonts that lyrics and captions are burned in with, and how a
// caption style turns a font and a point size into a font request.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/draw/CaptionFontLookup.h"
#include "platform/foundation/RawValues.h"

namespace quillmark {

enum class CaptionFont { grotesk, avenir, futura, condensed, didot, serif, editorial, rounded };

template <> struct RawValueTable<CaptionFont> {
    static constexpr std::array entries{
        std::pair{CaptionFont::grotesk, std::string_view{"Grotesk"}},
        std::pair{CaptionFont::avenir, std::string_view{"Avenir"}},
        std::pair{CaptionFont::futura, std::string_view{"Futura"}},
        std::pair{CaptionFont::condensed, std::string_view{"Condensed"}},
        std::pair{CaptionFont::didot, std::string_view{"Didot"}},
        std::pair{CaptionFont::serif, std::string_view{"New York"}},
        std::pair{CaptionFont::editorial, std::string_view{"Editorial"}},
        std::pair{CaptionFont::rounded, std::string_view{"Rounded"}},
    };
};

// "New York type": the raw value followed by " type".
std::string typeLabel(CaptionFont font);

// The installed faces tried for a caption font, best first (a fixed list per
// font; the packages that provide them are in scripts/packages.txt).
const std::vector<FontFaceName>& faceChoices(CaptionFont font);

// What a caption style does to the type: scales the requested size, names
// the weight of the system font used when no face is installed, and may ask
// for the italic trait.
struct CaptionTypeSetting {
    double sizeFactor = 1.0;
    FontWeight fallbackWeight = FontWeight::semibold;
    bool italic = false;

    bool operator==(const CaptionTypeSetting&) const = default;
};

// The setting of each caption style, named after the style.
namespace CaptionTypeSettings {
inline constexpr CaptionTypeSetting clean{1.0, FontWeight::semibold, false};
inline constexpr CaptionTypeSetting block{0.92, FontWeight::bold, false};
inline constexpr CaptionTypeSetting karaoke{1.08, FontWeight::heavy, false};
inline constexpr CaptionTypeSetting poster{1.22, FontWeight::black, false};
inline constexpr CaptionTypeSetting whisper{0.82, FontWeight::regular, true};
} // namespace CaptionTypeSettings

// The font request for a caption font at `size` points under a style's
// setting; `lookUpFont` turns it into a font.
FontRequest fontRequest(CaptionFont font, double size, const CaptionTypeSetting& setting);

} // namespace quillmark
