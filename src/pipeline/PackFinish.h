#pragma once

// What the end of a pack job tells the user once the job was applied to its
// project: the summary note with a pending stem-split notice, and whether the
// fresh-only review filter goes off.

#include <optional>
#include <string>

#include "model/QuillmarkProject.h"
#include "pipeline/PackJob.h"

namespace quillmark {

struct PackFinishNote {
    std::string statusMessage;
    bool clearsFreshFilter = false;

    bool operator==(const PackFinishNote&) const = default;
};

// `project` is the job's project after the job was applied, null when it was
// deleted meanwhile (the rules then see empty lists). `usableStems` is its
// stem check. A stems run without usable stems appends the notice unless the
// note already holds it.
PackFinishNote packFinishNote(const PackJob& job, const QuillmarkProject* project, bool songOnly,
                              bool usableStems, const std::optional<std::string>& stemSplitNotice);

} // namespace quillmark
