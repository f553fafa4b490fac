#pragma once

// The sentence the user sees when converting a picture fails.

#include <optional>
#include <string>
#include <string_view>

#include "log/FailureTexts.h"

namespace quillmark::MatroskaAccess {

// One of the open-failure sentences, so a stale one is cleared when the master
// is prepared again.
inline constexpr std::string_view conversionFailureSentence = FailureTexts::cannotConvertPicture;

// The sentence above, followed by a space and a short detail when there is one:
// line feeds become spaces, the detail is trimmed and cut to 160 characters, and a
// detail that already starts with the sentence adds nothing.
std::string conversionMessage(std::optional<std::string_view> detail);

} // namespace quillmark::MatroskaAccess
