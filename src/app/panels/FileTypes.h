#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmark {

// The file types the open and save panels offer.
enum class FileType {
    movie,
    mpeg4Movie,
    quickTimeMovie,
    audio,
    mp3,
    wav,
    mpeg4Audio,
    png,
    jpeg,
    webP,
    tiff,
    gif
};

// File name extensions of a type, lower case, without the dot; the first is
// the one a save panel adds.
const std::vector<std::string>& fileExtensions(FileType type);

// A short name of the type for a panel's filter ("Movie", "MP3 audio").
std::string_view fileTypeTitle(FileType type);

} // namespace quillmark
