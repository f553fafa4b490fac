#pragma once

// Whether a worker's result still belongs to the selected master: its
// project's master grant is still the one the work started with.

#include <cstdint>
#include <vector>

#include "model/QuillmarkProject.h"

namespace quillmark {

inline bool grantMatches(const QuillmarkProject* project, const std::vector<std::uint8_t>& bookmark) {
    return project != nullptr && project->sourceBookmark && *project->sourceBookmark == bookmark;
}

} // namespace quillmark
