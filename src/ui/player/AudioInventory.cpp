/*
 * Builds the audio desk's nine inventory rows from a project and the two stem paths the caller
 * passes in. Each row's detail falls back to a fixed phrase when the project has no value. Its
 * presence flag comes from the matching bookmark, path or list. Only the preview-clip row carries
 * a reveal path, taken from the first motion that has a file.
 */
#include "ui/player/AudioInventory.h"

#include <algorithm>

#include "model/QuillmarkProject.h"

namespace quillmark {
namespace {

// An empty text counts as missing, so fallbacks can be nested, as the Song row does.
std::string orElse(const std::string& text, const std::string& fallback) {
    return text.empty() ? fallback : text;
}

ProjectFileRow stemRow(const std::string& title, const std::optional<std::filesystem::path>& stem,
                       ProjectFileReveal reveal) {
    // The detail is only the file name, e.g. ".../stems/vocals.wav" reads "vocals.wav"; the row is
    // present exactly when a path was given.
    return {title, stem ? stem->filename().string() : "Not split yet", stem.has_value(), reveal, {}};
}

} // namespace

std::vector<ProjectFileRow> projectFiles(const QuillmarkProject& project,
                                         const std::optional<std::filesystem::path>& vocals,
                                         const std::optional<std::filesystem::path>& instrumental) {
    // Stills count as present only when the first frame has a thumbnail path; later frames are not
    // checked, yet the count shown is every frame.
    const bool hasStills = !project.frames.empty() && !project.frames.front().thumbnailPath.empty();
    // The first motion with a file path is the one a preview-clip reveal shows; the count shown
    // still includes motions without files.
    const auto clip = std::find_if(project.motions.begin(), project.motions.end(),
                                   [](const MotionCandidate& motion) { return !motion.filePath.empty(); });
    const bool hasClip = clip != project.motions.end();

    // Song falls back to the master's name and is present with either bookmark; the project cache
    // row is always marked present.
    return {
        {"Master",
         orElse(project.sourceDisplayName, "No master"),
         project.sourceBookmark.has_value(),
         ProjectFileReveal::master,
         {}},
        {"Song",
         orElse(project.audioDisplayName, orElse(project.sourceDisplayName, "No song file")),
         project.audioBookmark.has_value() || project.sourceBookmark.has_value(),
         ProjectFileReveal::song,
         {}},
        stemRow("Vocals", vocals, ProjectFileReveal::vocals),
        stemRow("Instrumental", instrumental, ProjectFileReveal::instrumental),
        {"Stills cache",
         hasStills ? std::to_string(project.frames.size()) + " stills" : "No stills",
         hasStills,
         ProjectFileReveal::stills,
         {}},
        {"Preview clips", hasClip ? std::to_string(project.motions.size()) + " clips" : "No clips", hasClip,
         ProjectFileReveal::previewClip, hasClip ? clip->filePath : std::string()},
        {"Last pack",
         orElse(project.lastExportFolderPath, "No pack exported"),
         !project.lastExportFolderPath.empty(),
         ProjectFileReveal::lastPack,
         {}},
        {"Export folder",
         orElse(project.outputDisplayName, "No destination"),
         project.outputBookmark.has_value(),
         ProjectFileReveal::exportFolder,
         {}},
        {"Project cache",
         orElse(project.cacheDisplayName, "App cache"),
         true,
         ProjectFileReveal::projectCache,
         {}},
    };
}

} // namespace quillmark
