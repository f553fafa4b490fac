/*
 * Resolves the folder name a pack writes to: the project's own name when set, else one of the
 * wedding preset's fixed names for three folders, else the library default.
 */
#include "model/ProjectPackRules.h"

namespace quillmark {

const std::string& projectFolderName(const QuillmarkProject& project, PackFolder folder) {
    switch (folder) {
    case PackFolder::heroes:
        return project.heroFolder;
    case PackFolder::stills:
        return project.stillsFolder;
    case PackFolder::clips:
        return project.clipsFolder;
    case PackFolder::delivery:
        return project.deliveryFolder;
    case PackFolder::verticals:
        return project.verticalsFolder;
    case PackFolder::stems:
        return project.stemsFolder;
    case PackFolder::proofs:
        return project.proofsFolder;
    case PackFolder::print:
        return project.printFolder;
    }
    // Reached only for a value outside the eight cases; falls back to the hero folder.
    return project.heroFolder;
}

std::string folderName(const QuillmarkProject& project, PackFolder folder, const LibraryLocations& defaults) {
    if (const std::string& own = projectFolderName(project, folder); !own.empty())
        return own;
    // Only stills, clips and verticals differ under wedding; its other five folders, and every
    // folder under other presets, take the library default.
    if (project.preset == PackPreset::wedding) {
        switch (folder) {
        case PackFolder::stills:
            return "02_Gallery";
        case PackFolder::clips:
            return "03_Clips";
        case PackFolder::verticals:
            return "05_Stories";
        default:
            break;
        }
    }
    return defaults.folderName(folder);
}

} // namespace quillmark
