#pragma once

// Unicode-aware text helpers for UTF-8 strings. "White space" means Unicode
// white space and line breaks, as users type them.

#include <string>
#include <string_view>
#include <vector>

namespace quillmark {

std::string trimmed(std::string_view text);
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);

// Pieces between runs of white space; empty pieces are dropped.
std::vector<std::string> splitOnWhitespace(std::string_view text);

// Joins texts with a separator (" · " for lists shown on one line).
std::string joined(const std::vector<std::string>& parts, std::string_view separator);

// The text with every occurrence of `from` replaced by `to`, left to right;
// an empty `from` leaves the text as it is.
std::string replacedAll(std::string_view text, std::string_view from, std::string_view to);

// Number of Unicode characters (code points) in UTF-8 text.
std::size_t characterCount(std::string_view text);

} // namespace quillmark
