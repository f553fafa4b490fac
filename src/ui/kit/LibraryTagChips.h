#pragma once

// Which chips a tag row shows: the first three people, then the first eight
// scene tags, in their own order.

#include <string>
#include <vector>

namespace quillmark {

struct LibraryTagChip {
    std::string text;
    bool isPerson = false;

    bool operator==(const LibraryTagChip&) const = default;
};

inline constexpr std::size_t libraryTagRowMaxPeople = 3;
inline constexpr std::size_t libraryTagRowMaxTags = 8;

std::vector<LibraryTagChip> libraryTagChips(const std::vector<std::string>& people,
                                            const std::vector<std::string>& tags);

} // namespace quillmark
