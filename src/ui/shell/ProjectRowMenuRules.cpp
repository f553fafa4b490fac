/*
 * Builds the menu table in display order: seven fixed reveal and cache entries, one revealClip
 * entry per extra clip, the export folder, a divider and Delete.
 */
#include "ui/shell/ProjectRowMenuRules.h"

#include <fmt/format.h>

namespace quillmark {

std::string revealClipTitle(const std::string& clipName) {
    return fmt::format("Reveal Clip \u201C{}\u201D", clipName);
}

std::vector<ProjectMenuEntry> projectMenuEntries(const QuillmarkProject& project) {
    using A = ProjectMenuAction;
    std::vector<ProjectMenuEntry> entries{
        {A::revealMaster, "Reveal Master"},
        {A::revealSong, "Reveal Song"},
        {A::revealStills, "Reveal Stills Folder"},
        {A::chooseProjectCache, "Choose Project Cache\u2026", true},
        {A::revealCache, "Reveal Cache"},
        {A::revealVocals, "Reveal Vocals"},
        {A::revealInstrumental, "Reveal Instrumental"},
    };
    for (std::size_t i = 0; i < project.extraClipNames.size(); ++i)
        entries.push_back({A::revealClip, revealClipTitle(project.extraClipNames[i]), true, false,
                           static_cast<std::ptrdiff_t>(i)});
    entries.push_back({A::revealExportFolder, "Reveal Export Folder"});
    entries.push_back({A::divider, {}});
    // Delete is the only entry that is both select-first and destructive.
    entries.push_back({A::deleteProject, "Delete", true, true});
    return entries;
}

} // namespace quillmark
