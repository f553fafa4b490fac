#pragma once

// The order of a pack job's stages: each stage names the next by the job's
// flags and by whether the start decided to score the picture (not by whether
// scoring worked).

#include "pipeline/PackJob.h"

namespace quillmark {

enum class PackStage { picture, stems, lyrics, clips, finish };

// The stage after `after`; `picture` stands for the picture stage or its place
// when it does not run.
PackStage nextPackStage(PackStage after, const PackJob& job, bool scorePicture);

} // namespace quillmark
