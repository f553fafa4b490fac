#pragma once

// What the studio toolbar shows for a project, as plain values: the two
// title lines, the three menus with their sections, items and enabling, and
// the job buttons. The toolbar widget only lays these out and hands a chosen
// command to the model (StudioToolbarCommands.h).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/PackConfig.h"
#include "model/QuillmarkProject.h"
#include "pipeline/PackJob.h"
#include "ui/shell/PackPresetRules.h"

namespace quillmark {

// Every action a toolbar menu item runs.
enum class ToolbarCommand {
    chooseMaster,
    chooseSong,
    newProjectsFromVideos,
    addClips,
    revealMaster,
    revealSong,
    generateHeroes,
    generateStills,
    analyzeBestMoments,
    generateClips,
    generateSocialVerticals,
    addVersions,
    replaceBatch,
    splitStems,
    splitStemsAndLyrics,
    transcribeLyrics,
    analyzeTimeline,
    revealStillsFolder,
    revealFullStills,
    revealFullVideos,
    revealVocals,
    revealInstrumental,
    revealClip,
    revealExportFolder,
    chooseProjectCache,
    revealCache,
    showExportSheet,
    exportSocialSizes,
    exportSocialClips,
    showShareSheet,
    revealShareFolder,
};

struct ToolbarMenuItem {
    std::string section;
    std::string title;
    std::string help; // empty: none
    bool enabled = true;
    ToolbarCommand command = ToolbarCommand::chooseMaster;
    std::size_t clipIndex = 0; // the extra clip a revealClip item shows

    bool operator==(const ToolbarMenuItem&) const = default;
};

struct ToolbarMenu {
    SelectLabelText label;
    std::string help;
    std::string accessibleName;
    std::vector<ToolbarMenuItem> items;

    bool operator==(const ToolbarMenu&) const = default;
};

// The menus of a project. `usableStems` tells whether the project's stem
// files are there (QuillmarkProject::hasUsableStems).
ToolbarMenu sourceMenu(const QuillmarkProject& project);
ToolbarMenu jobsMenu(const QuillmarkProject& project, bool usableStems);
ToolbarMenu filesMenu(const QuillmarkProject& project, bool usableStems);

// The pack job a Jobs item starts through AppState::startPack; none for the
// items that call a request of their own.
std::optional<PackJob> toolbarPackJob(ToolbarCommand command);

bool isWeddingProject(const QuillmarkProject& project);

// One line of the title block while it is not being edited.
struct ToolbarTitleLine {
    std::string text;
    bool placeholder = false; // drawn in the default design and muted
    std::string accessibleName;

    bool operator==(const ToolbarTitleLine&) const = default;
};

ToolbarTitleLine artistTitleLine(const QuillmarkProject& project);
ToolbarTitleLine songTitleLine(const QuillmarkProject& project);
// The placeholders the two title fields show while empty.
std::string artistPlaceholder(const QuillmarkProject& project);
std::string songPlaceholder(const QuillmarkProject& project);
std::string renameHelp(const QuillmarkProject& project);

inline constexpr const char* noProjectTitle = "No project";
inline constexpr const char* renameAccessibleName = "Rename project";

// The buttons at the end of the controls row, in order.
enum class JobButton { skip, cancel, runPack, exportPack };

std::vector<JobButton> jobButtons(const QuillmarkProject& project, std::optional<PackStepSkip> skippable);

} // namespace quillmark
