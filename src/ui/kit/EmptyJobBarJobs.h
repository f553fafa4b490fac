#pragma once

// The separate jobs the "What to run" bar offers, in its order, and the two
// stem requests it builds itself.

#include <string_view>
#include <vector>

#include "pipeline/PackJob.h"

namespace quillmark {

enum class EmptyBarJob {
    heroes,
    stills,
    bestMoments,
    clips,
    socialVerticals,
    stems,
    stemsAndLyrics,
    timeline,
};

struct EmptyBarEntry {
    EmptyBarJob job;
    std::string_view title;
};

const std::vector<EmptyBarEntry>& emptyJobBarEntries();

// Only the stems, split again over current ones; with `lyrics` also the
// transcript (again) and the timeline built from it. No other stage, no person.
PackJob stemSplitJob(bool lyrics);

} // namespace quillmark
