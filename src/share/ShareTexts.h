#pragma once

// The fixed texts of a Share folder and of its reveal.

#include <string>
#include <string_view>

namespace quillmark::ShareComposer {

// "robots.txt": every crawler turned away.
extern const std::string_view robotsText;

// "README.txt" for whoever hosts the folder; `sealed` adds the line that
// tells the pictures are encrypted.
std::string readme(std::string_view studio, bool sealed);

// Shown when there is no Share folder to reveal.
std::string missingFolderMessage(std::string_view packPath);

} // namespace quillmark::ShareComposer
