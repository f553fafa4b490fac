#pragma once

// The entries of a project row's context menu, top to bottom, as plain
// values. Entries that act on "the selected project" select the row's
// project first; the others act on the row's project and leave the
// selection alone.

#include <cstddef>
#include <string>
#include <vector>

#include "model/QuillmarkProject.h"

namespace quillmark {

enum class ProjectMenuAction {
    revealMaster,
    revealSong,
    revealStills,
    chooseProjectCache,
    revealCache,
    revealVocals,
    revealInstrumental,
    revealClip,
    revealExportFolder,
    divider,
    deleteProject,
};

struct ProjectMenuEntry {
    ProjectMenuAction action = ProjectMenuAction::divider;
    std::string title; // empty for the divider
    bool selectsFirst = false;
    bool destructive = false;
    std::ptrdiff_t clipIndex = -1; // the extra clip's position, for revealClip

    bool operator==(const ProjectMenuEntry&) const = default;
};

std::vector<ProjectMenuEntry> projectMenuEntries(const QuillmarkProject& project);

// "Reveal Clip “name”".
std::string revealClipTitle(const std::string& clipName);

} // namespace quillmark
