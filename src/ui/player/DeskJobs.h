#pragma once

// The pack jobs the two desks start: each asks only for its own work, and
// forces it, so it runs again even when its results are current.

#include "pipeline/PackJob.h"

namespace quillmark::DeskJobs {

// A fresh transcription and a rebuilt action timeline.
PackJob transcribe();
// A fresh stem split.
PackJob splitStems();
// A fresh stem split, a fresh transcription and a rebuilt action timeline.
PackJob splitStemsAndLyrics();

} // namespace quillmark::DeskJobs
