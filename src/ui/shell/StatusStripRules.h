#pragma once

// What the status strip above the still walls shows: a spinner while the
// project is busy, the status line or the wall's description, and the last
// error once the job is over.

#include <optional>
#include <string>

#include "model/QuillmarkProject.h"

namespace quillmark {

struct StatusStripLook {
    bool spinner = false;
    std::string text;
    std::optional<std::string> errorBanner;

    bool operator==(const StatusStripLook&) const = default;
};

StatusStripLook statusStripLook(const QuillmarkProject* project, const std::string& statusMessage,
                                const std::string& description);

} // namespace quillmark
