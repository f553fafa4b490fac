#pragma once

// The export of a project's kept social versions into a folder of their own
// beside the content packs: the worker side, given everything it needs.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "model/QuillmarkProject.h"
#include "model/Transcript.h"
#include "model/social/SocialVersion.h"

namespace quillmark {

// What the export captures from its project when it starts.
struct SocialExportInputs {
    std::string title;
    std::vector<std::uint8_t> masterGrant;
    std::vector<std::uint8_t> folderGrant;
    std::vector<std::vector<std::uint8_t>> extraClipGrants;
    std::optional<std::vector<std::uint8_t>> songGrant;
    std::vector<SocialVersion> kept; // in list order
    std::vector<TranscriptSegment> transcript;
};

// The inputs of a project; its kept versions in list order.
SocialExportInputs socialExportInputs(const QuillmarkProject& project);

// "<title>-Social", the title made one safe folder name ("AC/DC" stays one
// folder inside the export folder).
std::string socialFolderName(const std::string& title);

// "01-Clean-Natural-Story.mp4": the 1-based position in the kept list, the
// caption style, look and framing titles, spaces removed.
std::string socialFileName(std::size_t position, const SocialVersion& version);

// The project exported into `folder`: completed, progress 1.
void markExported(QuillmarkProject& project, const std::filesystem::path& folder);

// Resolves the grants (an extra clip that no longer resolves is left out),
// creates the folder and renders every kept version into it in order,
// reporting (i + 1) / n after each; returns the folder. A failure ends the
// export with its error (files already written stay); Cancelled when `stop`
// is requested.
std::filesystem::path writeSocialVersions(const SocialExportInputs& inputs, const SocialVersionRender& render,
                                          const std::function<void(double)>& progress, std::stop_token stop);

} // namespace quillmark
