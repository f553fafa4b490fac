// The crop edits of the still inspector.

#include <algorithm>

#include "app/AppState.h"

namespace quillmark {

void AppState::setCropMode(FrameCropMode mode, const Uuid& frameID) {
    updateSelectedProject([&](QuillmarkProject& project) {
        // When no still has the id, the lambda returns and the project is left as it was.
        const auto still = std::find_if(project.frames.begin(), project.frames.end(),
                                        [&](const CandidateFrame& frame) { return frame.id == frameID; });
        if (still == project.frames.end())
            return;
        // Any mode other than autoCrop is only set, and every stored manual crop is kept.
        if (mode != FrameCropMode::autoCrop) {
            still->cropMode = mode;
        } else if (still->cropMode == FrameCropMode::autoCrop || still->cropMode == FrameCropMode::source) {
            still->manualCrops.clear();
            still->cropMode = FrameCropMode::autoCrop;
        } else {
            // "Auto crop" on an aspect crop puts that aspect back on its
            // automatic rectangle.
            still->manualCrops.erase(std::string(rawValue(still->cropMode)));
        }
    });
}

void AppState::setManualCrop(const FrameCropWindow& rectangle, FrameCropMode mode, const Uuid& frameID) {
    // autoCrop and source take no rectangle, so a manual crop for either mode is ignored.
    if (mode == FrameCropMode::autoCrop || mode == FrameCropMode::source)
        return;
    updateSelectedProject(
        [&](QuillmarkProject& project) { project.setManualCrop(rectangle, mode, frameID); });
}

} // namespace quillmark
