/*
 * Turns a project's state into the master stage's choices: what picture the stage shows, whether a
 * click opens a file panel and which one, whether the job bar and the menu appear, and which still
 * stands for a time. Each function only reads the project, and a null project is treated as no
 * project.
 */
#include "ui/shell/MasterStageRules.h"

#include "model/FrameMotionLists.h"

namespace quillmark {

StageContent stageContent(const QuillmarkProject* project, bool hasPreviewURL, bool prepareActive) {
    if (project == nullptr)
        return StageContent::empty;
    // With a master, the order of the checks sets the precedence: a preview URL wins over
    // preparing, preparing wins over stored stills, and stills win over an error. With none of
    // these the stage shows opening.
    if (project->sourceBookmark) {
        if (hasPreviewURL)
            return StageContent::player;
        if (prepareActive)
            return StageContent::opening;
        if (!project->frames.empty())
            return StageContent::nearestStill;
        if (project->lastError && !project->lastError->empty())
            return StageContent::errorCard;
        return StageContent::opening;
    }
    // Without a master, a song name makes the song card, and an empty name leaves the empty stage.
    return project->audioDisplayName.empty() ? StageContent::empty : StageContent::songCard;
}

bool emptyStageTapEnabled(const QuillmarkProject* project) {
    return project == nullptr || !project->sourceBookmark;
}

EmptyStageAction emptyStageAction(const QuillmarkProject* project) {
    return project != nullptr && project->audioBookmark ? EmptyStageAction::chooseMaster
                                                        : EmptyStageAction::chooseSong;
}

bool showsEmptyJobBar(const QuillmarkProject* project) {
    return project != nullptr && project->sourceBookmark.has_value() && project->frames.empty() &&
           project->socialVersions.empty();
}

bool showsStageMenu(const QuillmarkProject* project) {
    return project != nullptr && project->sourceBookmark.has_value();
}

std::optional<CandidateFrame> stageStill(const QuillmarkProject* project, double seconds) {
    if (project == nullptr)
        return std::nullopt;
    return nearestFrame(seconds, project->frames);
}

} // namespace quillmark
