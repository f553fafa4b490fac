#pragma once

// The sentence the user sees when converting a picture fails.

#include <optional>
#include <string>
#include <string_view>

namespace quillmark::MatroskaAccess {

inline constexpr std::string_view conversionFailureSentence =
    "Quillmark could not convert this picture. The original file was not changed.";

// The sentence above, followed by a space and a short detail when there is one:
// line feeds become spaces, the detail is trimmed and cut to 160 characters, and a
// detail that already starts with the sentence adds nothing.
std::string conversionMessage(std::optional<std::string_view> detail);

} // namespace quillmark::MatroskaAccess
