#include "model/CaptionFont.h"

namespace quillmark {

std::string typeLabel(CaptionFont font) {
    return std::string(rawValue(font)) + " type";
}

const std::vector<FontFaceName>& faceChoices(CaptionFont font) {
    // Each list names faces from Debian's font packages that carry the same
    // character as the case: a neo-grotesk, a humanist geometric, a geometric,
    // a condensed sans, a Didone, a book serif, an old-style italic and a
    // rounded sans. Later entries stand in when an earlier one is missing.
    static const std::vector<FontFaceName> grotesk{{"Nimbus Sans", "Bold"}, {"Liberation Sans", "Bold"}};
    static const std::vector<FontFaceName> avenir{{"Lato", "Bold"}, {"Lato", "Semibold"}, {"Lato", "Heavy"}};
    static const std::vector<FontFaceName> futura{
        {"League Spartan", "Bold"}, {"League Spartan", "Medium"}, {"URW Gothic", "Demi"}};
    static const std::vector<FontFaceName> condensed{{"Nimbus Sans Narrow", "Bold"},
                                                     {"DejaVu Sans", "Condensed Bold"}};
    static const std::vector<FontFaceName> didot{{"GFS Didot", "Bold"}, {"GFS Didot", "Regular"}};
    static const std::vector<FontFaceName> serif{
        {"P052", "Bold"}, {"C059", "Bold"}, {"DejaVu Serif", "Bold"}};
    static const std::vector<FontFaceName> editorial{{"EB Garamond", "12 Italic"}, {"P052", "Italic"}};
    static const std::vector<FontFaceName> rounded{{"Quicksand", "Bold"}};
    switch (font) {
    case CaptionFont::grotesk:
        return grotesk;
    case CaptionFont::avenir:
        return avenir;
    case CaptionFont::futura:
        return futura;
    case CaptionFont::condensed:
        return condensed;
    case CaptionFont::didot:
        return didot;
    case CaptionFont::serif:
        return serif;
    case CaptionFont::editorial:
        return editorial;
    case CaptionFont::rounded:
        return rounded;
    }
    return grotesk;
}

FontRequest fontRequest(CaptionFont font, double size, const CaptionTypeSetting& setting) {
    return FontRequest{faceChoices(font), size * setting.sizeFactor, setting.fallbackWeight, setting.italic};
}

} // namespace quillmark
