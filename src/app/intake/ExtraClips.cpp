/*
 * Adds picked clips to a project's grant and name lists, which run in step, skipping grants
 * already held; names come from the URL's last path component.
 */
#include "app/intake/ExtraClips.h"

#include <algorithm>

namespace quillmark {

void addExtraClips(QuillmarkProject& project, const std::vector<PickedItem>& clips) {
    for (const PickedItem& clip : clips) {
        if (std::find(project.extraClipBookmarks.begin(), project.extraClipBookmarks.end(), clip.bookmark) !=
            project.extraClipBookmarks.end())
            continue;
        project.extraClipBookmarks.push_back(clip.bookmark);
        project.extraClipNames.push_back(lastPathComponent(clip.url));
    }
}

std::string lastPathComponent(const std::filesystem::path& url) {
    // A path ending in a separator has no filename, so its parent is used: "/a/b/" gives "b".
    const std::filesystem::path clean = url.has_filename() ? url : url.parent_path();
    return clean.filename().string();
}

} // namespace quillmark
