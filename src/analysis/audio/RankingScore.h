#pragma once

// The timeline-aware score that orders stills for the hero picks.

#include "model/CandidateFrame.h"

namespace quillmark {

// The still's overall score plus a bonus for loud moments and sung lines
// (0.12 loud with a lyric, 0.05 loud without, 0.07 a lyric alone) and 0.03
// for a performance or face close-up; never above 1.2.
double rankingScore(const CandidateFrame& frame);

} // namespace quillmark
