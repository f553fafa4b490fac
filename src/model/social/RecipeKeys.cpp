#include "model/social/RecipeKeys.h"

#include <cmath>

#include <fmt/format.h>

namespace quillmark {

namespace {

// Half seconds in a start as a decimal integer. A start that is not finite or
// too large for a whole number still gives a text instead of an undefined
// conversion.
std::string halfSeconds(double rangeStart) {
    const double halves = std::round(2.0 * rangeStart);
    if (std::isfinite(halves) && std::fabs(halves) < 9.0e18)
        return fmt::format("{}", static_cast<long long>(halves));
    return fmt::format("{:.0f}", halves);
}

} // namespace

std::string recipeIdentity(CaptionStyle style, CaptionFont font, SocialLook look, SocialFraming framing) {
    return fmt::format("{}|{}|{}|{}", rawValue(style), rawValue(font), rawValue(look), rawValue(framing));
}

std::string recipeKey(CaptionStyle style, CaptionFont font, SocialLook look, SocialFraming framing,
                      std::string_view section, double rangeStart) {
    return fmt::format("{}|{}|{}", recipeIdentity(style, font, look, framing), section,
                       halfSeconds(rangeStart));
}

} // namespace quillmark
