#pragma once

// The one line a finished pack job leaves in the status line: what the pass
// produced, or why it produced nothing.

#include <cstddef>
#include <string>

#include "model/QuillmarkProject.h"
#include "pipeline/PackJob.h"

namespace quillmark {

struct FreshCounts {
    std::size_t stills = 0;
    std::size_t clips = 0;
    std::size_t verticals = 0;

    std::size_t total() const { return stills + clips + verticals; }
    bool operator==(const FreshCounts&) const = default;
};

FreshCounts freshCounts(const QuillmarkProject& project);

// The note for the project after the job was applied (an empty project when
// it was deleted meanwhile). `usableStems` is the project's stem check.
std::string packSummaryNote(const PackJob& job, const QuillmarkProject& project, bool songOnly,
                            bool usableStems);

// Whether the finish turns the fresh-only review filter off.
bool finishClearsFreshFilter(const PackJob& job, const QuillmarkProject& project, bool songOnly);

} // namespace quillmark
