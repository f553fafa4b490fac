/*
 * Picks at most three people, then at most eight tags, keeping each list's order.
 */
#include "ui/kit/LibraryTagChips.h"

#include <algorithm>

namespace quillmark {

std::vector<LibraryTagChip> libraryTagChips(const std::vector<std::string>& people,
                                            const std::vector<std::string>& tags) {
    std::vector<LibraryTagChip> chips;
    // With five people and two tags this gives three person chips, then two tag chips.
    for (std::size_t index = 0; index < std::min(people.size(), libraryTagRowMaxPeople); ++index)
        chips.push_back({people[index], true});
    for (std::size_t index = 0; index < std::min(tags.size(), libraryTagRowMaxTags); ++index)
        chips.push_back({tags[index], false});
    return chips;
}

} // namespace quillmark
