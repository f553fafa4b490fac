#pragma once

#include <string>
#include <string_view>

namespace quillmark {

// Turns text a user typed into one file or folder name that stays inside the
// folder it is joined to: "/" and control characters become "-", white space
// at both ends and leading dots are removed, and the result is cut to 255
// bytes at a character boundary. When nothing is left, `fallback` is returned.
std::string safeFileName(std::string_view text, std::string_view fallback);

} // namespace quillmark
