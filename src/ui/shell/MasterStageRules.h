#pragma once

// The master stage's choices: what its picture area shows for the selected
// project, what a click on a stage without a master opens, whether it has a
// context menu, and which still stands for the playhead.

#include <optional>

#include "model/CandidateFrame.h"
#include "model/QuillmarkProject.h"

namespace quillmark {

enum class StageContent {
    player,       // the master is readable
    opening,      // being made readable, or nothing known yet
    nearestStill, // the still nearest to the playhead
    errorCard,    // the reason the master cannot be opened
    songCard,     // a song and no master
    empty,        // nothing yet: an invitation to drop or choose a file
};

StageContent stageContent(const QuillmarkProject* project, bool hasPreviewURL, bool prepareActive);

enum class EmptyStageAction { chooseMaster, chooseSong };

// Whether a click anywhere on the stage opens a file panel: while there is
// no project or the project has no master.
bool emptyStageTapEnabled(const QuillmarkProject* project);
// A project with a song grant asks for a master; otherwise for a song.
EmptyStageAction emptyStageAction(const QuillmarkProject* project);

// The bar of separate jobs under the stage: a master and nothing made from
// it yet (no stills, no 9:16 versions).
bool showsEmptyJobBar(const QuillmarkProject* project);

// The stage offers its menu only for a project with a master.
bool showsStageMenu(const QuillmarkProject* project);

// The stored still nearest to the time (the earlier entry on a tie); none
// without a project or stills.
std::optional<CandidateFrame> stageStill(const QuillmarkProject* project, double seconds);

} // namespace quillmark
