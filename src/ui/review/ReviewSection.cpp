/*
 * Finds a tab's position among the segments and gives the eight tab titles for a pack preset.
 */
#include "ui/review/ReviewSection.h"

namespace quillmark {

std::size_t reviewSectionIndex(ReviewSection section) {
    const auto& entries = RawValueTable<ReviewSection>::entries;
    for (std::size_t index = 0; index < entries.size(); ++index)
        if (entries[index].first == section)
            return index;
    // A section missing from the table falls back to 0, the Desk.
    return 0;
}

std::vector<std::string> reviewSectionTitles(PackPreset preset) {
    const bool wedding = preset == PackPreset::wedding;
    // Same order as the raw value table: index 2 reads "Gallery" for a wedding project and
    // "Stills" otherwise.
    return {"Desk",  "Hero",     wedding ? "Gallery" : "Stills", "Clips", wedding ? "Vows" : "Lyrics",
            "Audio", "Timeline", wedding ? "Stories" : "Batch"};
}

} // namespace quillmark
