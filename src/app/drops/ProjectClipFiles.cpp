/*
 * Sets file paths on a project's motion clips by id, from a map or for one clip; clips without a
 * match keep their path.
 */
#include "app/drops/ProjectClipFiles.h"

#include <algorithm>

namespace quillmark {

void applyClipFiles(QuillmarkProject& project, const std::map<Uuid, std::string>& paths) {
    // Each motion whose id is a key gets its path, including several motions that share an id.
    for (auto& motion : project.motions)
        if (const auto found = paths.find(motion.id); found != paths.end())
            motion.filePath = found->second;
}

void setClipFile(QuillmarkProject& project, const std::string& path, const Uuid& motionID) {
    const auto motion =
        std::find_if(project.motions.begin(), project.motions.end(),
                     [&](const MotionCandidate& candidate) { return candidate.id == motionID; });
    if (motion != project.motions.end())
        motion->filePath = path;
}

} // namespace quillmark
