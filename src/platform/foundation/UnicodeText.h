#pragma once

// Unicode character properties for UTF-8 text, for rules that keep or drop
// characters by kind (file-name parts, folder-name cleaning). Text that is not
// valid UTF-8 reads with U+FFFD in place of each broken sequence.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmark {

// Unicode scalars of UTF-8 text, and back.
std::u32string unicodeScalars(std::string_view text);
std::string utf8Text(std::u32string_view scalars);

// Letters, marks and numbers of any script.
bool isLetterMarkOrNumber(char32_t scalar);
bool isLetterScalar(char32_t scalar);
bool isMarkScalar(char32_t scalar);
// Code points Unicode leaves unassigned (general category Cn, noncharacters included).
bool isUnassignedScalar(char32_t scalar);
// Control characters (general category Cc).
bool isControlScalar(char32_t scalar);
// Line breaks: U+000A to U+000D, U+0085, U+2028, U+2029.
bool isLineBreakScalar(char32_t scalar);

// Lower case without diacritics: "Ève Noël" becomes "eve noel".
std::string foldedCaseAndDiacritics(std::string_view text);

// User-perceived characters (grapheme clusters): how many there are, and the
// first `count` of them.
std::size_t graphemeCount(std::string_view text);
std::string graphemePrefix(std::string_view text, std::size_t count);

} // namespace quillmark
