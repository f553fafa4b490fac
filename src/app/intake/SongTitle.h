#pragma once

// Artist and title read from a media file's name, and the project fields a
// new master or song fills when they are still empty.

#include <filesystem>
#include <string>
#include <string_view>

#include "model/QuillmarkProject.h"

namespace quillmark {

struct TitlePair {
    std::string artist; // before the first " - "; empty when the name has none
    std::string title;

    bool operator==(const TitlePair&) const = default;
};

// Drops a known media extension, a leading track number, bracketed video
// tags ("(Official Video)", "[4K]"), @handles and #tags, then splits
// "Artist - Title". A name that cleans to nothing keeps its punctuation.
TitlePair cleanSongTitle(std::string_view fileName);

// Fills an empty artist (with the cleaned artist, else the title) and an
// empty song (with the title) from the file's last path component. A field
// holding any text, even blanks, is kept.
void applyTitle(QuillmarkProject& project, const std::filesystem::path& fileName);

} // namespace quillmark
