#pragma once

// Texts that tell recipes apart. The identity is the recipe alone (style,
// font, look, framing); the key adds the section and the start, rounded to
// the half second, so that versions of one recipe at nearly the same place
// count as duplicates.

#include <string>
#include <string_view>

#include "model/CaptionFont.h"
#include "model/social/CaptionStyle.h"
#include "model/social/SocialFraming.h"
#include "model/social/SocialLook.h"

namespace quillmark {

// "Clean|Grotesk|Natural|Story"
std::string recipeIdentity(CaptionStyle style, CaptionFont font, SocialLook look, SocialFraming framing);

// "Clean|Grotesk|Natural|Story|All|0": the identity, the section and the
// number of half seconds in the start (halves rounded away from zero).
std::string recipeKey(CaptionStyle style, CaptionFont font, SocialLook look, SocialFraming framing,
                      std::string_view section, double rangeStart);

} // namespace quillmark
