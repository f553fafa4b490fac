/*
 * Builds the end-of-job note from the summary rule and the fresh-filter rule, adding a stem-split
 * notice where it applies.
 */
#include "pipeline/PackFinish.h"

#include "pipeline/PackSummaryNote.h"

namespace quillmark {

PackFinishNote packFinishNote(const PackJob& job, const QuillmarkProject* project, bool songOnly,
                              bool usableStems, const std::optional<std::string>& stemSplitNotice) {
    // A deleted project is judged as an empty default project, and its stems never count as
    // usable.
    const QuillmarkProject finished = project != nullptr ? *project : QuillmarkProject{};
    const bool stems = project != nullptr && usableStems;
    PackFinishNote note;
    note.statusMessage = packSummaryNote(job, finished, songOnly, stems);
    note.clearsFreshFilter = finishClearsFreshFilter(job, finished, songOnly);
    const std::string notice = stemSplitNotice.value_or("");
    // The notice is added only for a stems job without usable stems, when it is non-empty and not
    // already in the message.
    if (job.stems && !stems && !notice.empty() && note.statusMessage.find(notice) == std::string::npos)
        note.statusMessage += " " + notice;
    return note;
}

} // namespace quillmark
