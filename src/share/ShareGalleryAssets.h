#pragma once

// The fixed style block and script body of the Share gallery page.

#include <string_view>

namespace quillmark::ShareComposer {

// "<style>" … "</style>" and a line feed.
extern const std::string_view galleryStyle;

// The script after the data line: opens the gate, the grid or the closed
// panel. It reads SHARE (seal, expiresAt, items) and PREFIX. Ends in a line feed.
extern const std::string_view galleryScript;

} // namespace quillmark::ShareComposer
