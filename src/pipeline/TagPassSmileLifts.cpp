/*
 * Measures a smile lift for stills without one in three steps. smileWorkList copies the id and
 * thumbnail path of each such still, measureSmileLifts reads the files and may stop early with
 * what it has, and applySmileLifts writes the results into the project.
 */
#include "pipeline/TagPassSmileLifts.h"

#include <filesystem>

#include "analysis/frames/LocalMediaTagger.h"

namespace quillmark {

std::vector<SmileWork> smileWorkList(const std::vector<CandidateFrame>& frames) {
    std::vector<SmileWork> work;
    for (const auto& frame : frames)
        if (!frame.scores.smileLift && !frame.thumbnailPath.empty())
            work.push_back({frame.id, frame.thumbnailPath});
    return work;
}

std::map<Uuid, double> measureSmileLifts(const std::vector<SmileWork>& work, std::stop_token stop) {
    std::map<Uuid, double> lifts;
    for (const auto& item : work) {
        if (stop.stop_requested())
            break;
        std::error_code error;
        if (item.thumbnailPath.empty() || !std::filesystem::exists(item.thumbnailPath, error))
            continue;
        if (const auto picture = LocalMediaTagger::image(item.thumbnailPath))
            if (const auto lift = LocalMediaTagger::smileLift(*picture))
                lifts[item.stillID] = *lift;
    }
    return lifts;
}

void applySmileLifts(QuillmarkProject& project, const std::map<Uuid, double>& lifts) {
    for (auto& frame : project.frames) {
        // A lift set on the still since the work list was made is kept, not overwritten.
        if (frame.scores.smileLift)
            continue;
        if (const auto lift = lifts.find(frame.id); lift != lifts.end())
            frame.scores.smileLift = lift->second;
    }
}

} // namespace quillmark
