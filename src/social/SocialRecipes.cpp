/*
 * Lists the recipes of a batch by nesting the four enabled lists. It drops excluded identities,
 * then rotates by how many were excluded and trims to the limit.
 */
#include "social/SocialRecipes.h"

#include <algorithm>

#include "model/social/RecipeKeys.h"

namespace quillmark {

namespace {

template <RawValueEnum E> std::vector<E> orEveryCase(const std::vector<E>& enabled) {
    return enabled.empty() ? allCases<E>() : enabled;
}

} // namespace

std::vector<RecipeCombination> recipeCombinations(const std::vector<CaptionStyle>& styles,
                                                  const std::vector<CaptionFont>& fonts,
                                                  const std::vector<SocialLook>& looks,
                                                  const std::vector<SocialFraming>& framings,
                                                  std::size_t limit, const std::set<std::string>& excluding) {
    std::vector<RecipeCombination> combinations;
    for (CaptionStyle style : orEveryCase(styles))
        for (CaptionFont font : orEveryCase(fonts))
            for (SocialLook look : orEveryCase(looks))
                for (SocialFraming framing : orEveryCase(framings))
                    if (!excluding.contains(recipeIdentity(style, font, look, framing)))
                        combinations.push_back({style, font, look, framing});
    // Returning early also keeps the modulo below from dividing by zero.
    if (combinations.empty())
        return {};
    // Example: 16 combinations with 3 excluded leave 13, and a shift of 3 starts the list at the
    // fourth.
    const std::size_t shift = excluding.size() % combinations.size();
    std::rotate(combinations.begin(), combinations.begin() + static_cast<std::ptrdiff_t>(shift),
                combinations.end());
    // The trim comes after the rotation, so `limit` keeps the rotated front; a limit of 0 gives an
    // empty list.
    if (combinations.size() > limit)
        combinations.resize(limit);
    return combinations;
}

} // namespace quillmark
