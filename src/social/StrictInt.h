#pragma once

// Reading a stored whole number without silently cutting a fraction off:
// 2 reads as 2, 2.5 is a value of the wrong kind.

#include <string_view>

#include "platform/foundation/JsonCoding.h"

namespace quillmark {

int requiredWholeNumber(const Json& object, std::string_view key);

} // namespace quillmark
