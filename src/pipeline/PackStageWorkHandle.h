#pragma once

// The model keeps its pack stage work behind this handle, so that its header
// does not carry the analysis headers the work is made of.

#include <memory>

namespace quillmark {

struct PackStageWork;

// PackStageWork::standard(), shared.
std::shared_ptr<PackStageWork> makeStandardPackStageWork();

} // namespace quillmark
