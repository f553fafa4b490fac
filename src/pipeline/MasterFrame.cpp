/*
 * Captures a project's frame sources into a plain value a worker can hold, and takes the master's
 * picture from it. It falls back from the preview to the grant to a saved still, keeping the error
 * of the latest source that threw. savedStillPath and savedStillFrame supply the last step.
 */
#include "pipeline/MasterFrame.h"

#include <cmath>
#include <exception>

#include "analysis/frames/LocalMediaTagger.h"
#include "platform/foundation/Cancelled.h"
#include "platform/system/grants/BookmarkError.h"

namespace quillmark {

MasterFrameSource masterFrameSource(const QuillmarkProject& project) {
    MasterFrameSource source;
    source.sourceBookmark = project.sourceBookmark;
    source.stills.reserve(project.frames.size());
    // Only the id, time and thumbnail path of each still are copied, so the worker never touches
    // the project.
    for (const CandidateFrame& frame : project.frames)
        source.stills.push_back({frame.id, frame.timestamp, frame.thumbnailPath});
    return source;
}

std::optional<std::string> savedStillPath(const std::vector<SavedStill>& stills,
                                          const std::optional<Uuid>& focusedStillID, double seconds) {
    // The first still within tolerance in list order wins, even if a later one is closer. Asked at
    // 10.04 with stills at 10.00 and 10.05, both are within 0.08, and the 10.00 still is returned.
    for (const SavedStill& still : stills)
        if (std::abs(still.timestamp - seconds) < savedStillTolerance)
            return still.thumbnailPath;
    if (focusedStillID)
        for (const SavedStill& still : stills)
            if (still.id == *focusedStillID)
                return still.thumbnailPath;
    return std::nullopt;
}

std::optional<QImage> savedStillFrame(const std::vector<SavedStill>& stills,
                                      const std::optional<Uuid>& focusedStillID, double seconds) {
    const auto path = savedStillPath(stills, focusedStillID, seconds);
    if (!path)
        return std::nullopt;
    return LocalMediaTagger::image(*path);
}

QImage masterFrame(const MasterFrameSource& source, double seconds, std::stop_token stop,
                   const FrameImageSource& frameImage) {
    // Thrown at the end when no source threw, for example when no preview or grant was given and
    // no saved still matched.
    std::exception_ptr error = std::make_exception_ptr(BookmarkError(BookmarkError::unavailable));
    if (source.previewURL) {
        checkStop(stop);
        try {
            if (auto picture = frameImage(*source.previewURL, seconds))
                return *picture;
        } catch (const Cancelled&) {
            throw;
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (source.sourceBookmark) {
        checkStop(stop);
        try {
            if (auto picture = grabFrame(*source.sourceBookmark, seconds, frameImage))
                return *picture;
        } catch (const Cancelled&) {
            throw;
        } catch (...) {
            error = std::current_exception();
        }
    }
    checkStop(stop);
    if (auto picture = savedStillFrame(source.stills, source.focusedStillID, seconds))
        return *picture;
    // A source that returned no picture without throwing leaves the earlier error in place.
    std::rethrow_exception(error);
}

} // namespace quillmark
