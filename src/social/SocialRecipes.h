#pragma once

// Which recipes a batch of verticals makes, and in which order.

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "model/CaptionFont.h"
#include "model/social/CaptionStyle.h"
#include "model/social/SocialFraming.h"
#include "model/social/SocialLook.h"

namespace quillmark {

// One (style, font, look, framing) recipe.
struct RecipeCombination {
    CaptionStyle style = CaptionStyle::clean;
    CaptionFont font = CaptionFont::grotesk;
    SocialLook look = SocialLook::natural;
    SocialFraming framing = SocialFraming::story;

    bool operator==(const RecipeCombination&) const = default;
};

// Every combination of the enabled lists (an empty list stands for every
// case), style outermost and framing innermost, without the excluded recipe
// identities. The list is rotated by the number of excluded identities, so a
// batch beside earlier ones begins with recipes they have not used, and cut
// to `limit`.
std::vector<RecipeCombination> recipeCombinations(const std::vector<CaptionStyle>& styles,
                                                  const std::vector<CaptionFont>& fonts,
                                                  const std::vector<SocialLook>& looks,
                                                  const std::vector<SocialFraming>& framings,
                                                  std::size_t limit, const std::set<std::string>& excluding);

} // namespace quillmark
