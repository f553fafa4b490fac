// Edits of the selected project from the studio window and the lyrics desk:
// the social range, artist and song, and the lyric lines (each followed by
// the rebuild of what depends on them).

#include <cmath>

#include <fmt/format.h>

#include "app/ProjectStore.h"
#include "app/pack/PackJobController.h"
#include "pipeline/LyricTimeline.h"

namespace quillmark {

void PackJobController::setSocialRangeStart(double time) {
    updateSelectedProject([&](QuillmarkProject& project) { project.setSocialRangeStart(time); });
}

void PackJobController::setSocialRangeEnd(double time) {
    updateSelectedProject([&](QuillmarkProject& project) { project.setSocialRangeEnd(time); });
}

void PackJobController::setSocialRange(double start, double end, bool persist) {
    if (persist) {
        updateSelectedProject([&](QuillmarkProject& project) { project.setSocialRange(start, end); });
        return;
    }
    // While a mark is dragged: shown at once, stamped and saved when the drag ends.
    if (const std::optional<Uuid> selected = store_.selectedProjectID())
        store_.updateProject(
            *selected, [&](QuillmarkProject& project) { project.setSocialRange(start, end); },
            ProjectSave::unsaved);
}

void PackJobController::clearSocialRange() {
    updateSelectedProject([](QuillmarkProject& project) { project.clearSocialRange(); });
}

void PackJobController::setArtist(const std::string& text) {
    updateSelectedProject([&](QuillmarkProject& project) { project.artist = text; });
}

void PackJobController::setSong(const std::string& text) {
    updateSelectedProject([&](QuillmarkProject& project) { project.song = text; });
}

void PackJobController::setLyricText(const Uuid& id, const std::string& text) {
    updateSelectedProject([&](QuillmarkProject& project) {
        if (project.setLyricText(id, text))
            refreshLyricTimeline(project);
    });
}

void PackJobController::retimeLyricLine(const Uuid& id, double start, double duration) {
    updateSelectedProject([&](QuillmarkProject& project) {
        if (project.retimeLyricLine(id, start, duration))
            refreshLyricTimeline(project);
    });
}

void PackJobController::addLyricLine() {
    const double playhead = bridges_.playheadSeconds();
    updateSelectedProject([&](QuillmarkProject& project) {
        project.addLyricLine(playhead);
        refreshLyricTimeline(project);
    });
}

void PackJobController::deleteLyricLine(const Uuid& id) {
    updateSelectedProject([&](QuillmarkProject& project) {
        project.deleteLyricLine(id);
        refreshLyricTimeline(project);
    });
}

void PackJobController::slipLyrics(double bySeconds) {
    // No shift, or one that is not a number, moves nothing and says nothing.
    if (bySeconds == 0 || !std::isfinite(bySeconds))
        return;
    updateSelectedProject([&](QuillmarkProject& project) {
        project.slipLyrics(bySeconds);
        refreshLyricTimeline(project);
    });
    store_.setStatus(fmt::format("Slipped lyrics by {:+.2f}s.", bySeconds));
}

} // namespace quillmark
