#pragma once

// The audio desk's inventory: the nine files a project uses or has made,
// always in the same order, each with what it shows and which reveal it
// offers. The stem paths are those the model found on disk (none when the
// file is gone).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillmark {

struct QuillmarkProject;

enum class ProjectFileReveal {
    master,
    song,
    vocals,
    instrumental,
    stills,
    previewClip,
    lastPack,
    exportFolder,
    projectCache,
};

struct ProjectFileRow {
    std::string title;
    std::string detail;
    bool isPresent = false;
    ProjectFileReveal reveal = ProjectFileReveal::master;
    // The file a preview-clip reveal shows; empty for the other rows.
    std::string revealPath;

    bool operator==(const ProjectFileRow&) const = default;
};

std::vector<ProjectFileRow> projectFiles(const QuillmarkProject& project,
                                         const std::optional<std::filesystem::path>& vocals,
                                         const std::optional<std::filesystem::path>& instrumental);

// The stem card's line while its file is missing.
inline constexpr const char* stemNotSplitText = "Not split yet. Run stems from this tab.";

} // namespace quillmark
