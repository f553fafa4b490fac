#pragma once

// The three layouts of the print one-sheets.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/RawValues.h"

namespace quillmark {

enum class PrintLayout { square, story, onesheet };

// The raw value is the display title.
template <> struct RawValueTable<PrintLayout> {
    static constexpr std::array entries{
        std::pair{PrintLayout::square, std::string_view{"Announcement"}},
        std::pair{PrintLayout::story, std::string_view{"Story"}},
        std::pair{PrintLayout::onesheet, std::string_view{"One-sheet"}},
    };
};

std::string_view title(PrintLayout layout);

// Lower-case key used in file names: "square", "story", "onesheet".
std::string_view fileKey(PrintLayout layout);

} // namespace quillmark
