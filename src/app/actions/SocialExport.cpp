/*
 * Snapshots a project's social export inputs, names the export folder and files, renders each kept
 * version in list order on a worker, and marks a project as exported. Resolving the grants happens
 * on the worker, inside writeSocialVersions, before any rendering. The folder and file names come
 * from socialFolderName and socialFileName, so both follow the same title rules.
 */
#include "app/actions/SocialExport.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/foundation/Cancelled.h"
#include "platform/foundation/SafeName.h"
#include "platform/system/grants/Bookmarks.h"

namespace quillmark {

SocialExportInputs socialExportInputs(const QuillmarkProject& project) {
    SocialExportInputs inputs;
    inputs.title = project.title();
    // A project without a source or output grant yields an empty byte vector here rather than no
    // value.
    inputs.masterGrant = project.sourceBookmark.value_or(std::vector<std::uint8_t>{});
    inputs.folderGrant = project.outputBookmark.value_or(std::vector<std::uint8_t>{});
    inputs.extraClipGrants = project.extraClipBookmarks;
    inputs.songGrant = project.audioBookmark;
    // Only kept versions are copied, and they keep the project's list order, which becomes their
    // file numbering.
    for (const SocialVersion& version : project.socialVersions)
        if (version.isKept)
            inputs.kept.push_back(version);
    inputs.transcript = project.transcript;
    return inputs;
}

std::string socialFolderName(const std::string& title) {
    return safeFileName(title + "-Social", "Social");
}

std::string socialFileName(std::size_t position, const SocialVersion& version) {
    // The position is zero-padded to two digits: 7 gives "07" and 123 stays "123". Spaces are
    // removed after formatting, so spaces inside the titles go too.
    std::string name = fmt::format("{:02}-{}-{}-{}.mp4", position, title(version.captionStyle),
                                   title(version.look), title(version.framing));
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

void markExported(QuillmarkProject& project, const std::filesystem::path& folder) {
    project.phase = JobPhase::completed;
    project.progress = 1.0;
    project.lastExportFolderPath = folder.string();
}

std::filesystem::path writeSocialVersions(const SocialExportInputs& inputs, const SocialVersionRender& render,
                                          const std::function<void(double)>& progress, std::stop_token stop) {
    const std::filesystem::path master = resolveBookmark(inputs.masterGrant, false);
    // The master is always the first source, and the extra clips that resolve follow it in grant
    // order.
    std::vector<std::filesystem::path> sources{master};
    for (const auto& grant : inputs.extraClipGrants) {
        try {
            sources.push_back(resolveBookmark(grant, false));
        } catch (const std::exception&) {
            // A clip that moved away is left out; later clips move up.
        }
    }
    // Without a song grant the audio track is taken from the master.
    const std::filesystem::path audio = inputs.songGrant ? resolveBookmark(*inputs.songGrant, false) : master;
    const std::filesystem::path folder =
        resolveBookmark(inputs.folderGrant, false) / socialFolderName(inputs.title);
    std::filesystem::create_directories(folder);

    const std::size_t count = inputs.kept.size();
    // Position i + 1 both numbers the file and drives progress; with three kept versions progress
    // reports 1/3, 2/3, then 1. With none, the folder is still created and returned, and progress
    // is never called.
    for (std::size_t i = 0; i < count; ++i) {
        checkStop(stop);
        render(inputs.kept[i], sources, audio, inputs.transcript,
               folder / socialFileName(i + 1, inputs.kept[i]), stop);
        if (progress)
            progress(static_cast<double>(i + 1) / static_cast<double>(count));
    }
    // This check after the last render lets a stop that arrives during that render end the export
    // instead of returning the folder.
    checkStop(stop);
    return folder;
}

} // namespace quillmark
