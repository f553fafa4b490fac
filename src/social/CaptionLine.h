#pragma once

// The one clean-up of a transcript line before it is shown, burned in or used
// to place a still: white space collapsed, noise lines dropped, repeats folded.

#include <array>
#include <string>
#include <string_view>

namespace quillmark {

// Phrases that drop a whole line, matched in lower case as substrings.
inline constexpr std::array<std::string_view, 13> captionJunkPhrases{
    "it's real bitches",
    "its real bitches",
    "it's bitches",
    "its bitches",
    "real bitches",
    "like and subscribe",
    "thank you for watching",
    "[music]",
    "(music)",
    "www.",
    "http://",
    "shit bitch",
    "shitbitches",
};

// The line fit for display, or the empty string when it must not be shown.
std::string cleanCaptionLine(std::string_view line);

// The line with runs of one word folded to their first occurrence and a line
// sung twice over (four or more words, halves equal) cut to its first half.
// Words compare without regard to letter case.
std::string collapseRepeatedWords(std::string_view line);

} // namespace quillmark
