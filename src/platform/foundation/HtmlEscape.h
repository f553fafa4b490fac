#pragma once

// Text placed into an HTML page or attribute: &, <, >, " and ' as entities.

#include <string>
#include <string_view>

namespace quillmark {

std::string htmlEscaped(std::string_view text);

} // namespace quillmark
