// Edits of the selected project from the studio window and the lyrics desk:
// the social range, artist and song, and the lyric lines (each followed by
// the rebuild of what depends on them).

#include "app/AppState.h"

#include <cmath>

#include <fmt/format.h>

#include "pipeline/LyricTimeline.h"

namespace quillmark {

void AppState::setSocialRangeStart(double time) {
    updateSelectedProject([&](QuillmarkProject& project) { project.setSocialRangeStart(time); });
}

void AppState::setSocialRangeEnd(double time) {
    updateSelectedProject([&](QuillmarkProject& project) { project.setSocialRangeEnd(time); });
}

void AppState::setSocialRange(double start, double end, bool persist) {
    if (persist) {
        updateSelectedProject([&](QuillmarkProject& project) { project.setSocialRange(start, end); });
        return;
    }
    // While a mark is dragged: shown at once, stamped and saved when the drag ends.
    if (QuillmarkProject* project = currentProject()) {
        project->setSocialRange(start, end);
        emit projectChanged(project->id);
    }
}

void AppState::clearSocialRange() {
    updateSelectedProject([](QuillmarkProject& project) { project.clearSocialRange(); });
}

void AppState::setArtist(const std::string& text) {
    updateSelectedProject([&](QuillmarkProject& project) { project.artist = text; });
}

void AppState::setSong(const std::string& text) {
    updateSelectedProject([&](QuillmarkProject& project) { project.song = text; });
}

void AppState::setLyricText(const Uuid& id, const std::string& text) {
    updateSelectedProject([&](QuillmarkProject& project) {
        if (project.setLyricText(id, text))
            refreshLyricTimeline(project);
    });
}

void AppState::retimeLyricLine(const Uuid& id, double start, double duration) {
    updateSelectedProject([&](QuillmarkProject& project) {
        if (project.retimeLyricLine(id, start, duration))
            refreshLyricTimeline(project);
    });
}

void AppState::addLyricLine() {
    const double playhead = review_.playheadSeconds;
    updateSelectedProject([&](QuillmarkProject& project) {
        project.addLyricLine(playhead);
        refreshLyricTimeline(project);
    });
}

void AppState::deleteLyricLine(const Uuid& id) {
    updateSelectedProject([&](QuillmarkProject& project) {
        project.deleteLyricLine(id);
        refreshLyricTimeline(project);
    });
}

void AppState::slipLyrics(double bySeconds) {
    // No shift, or one that is not a number, moves nothing and says nothing.
    if (bySeconds == 0 || !std::isfinite(bySeconds))
        return;
    updateSelectedProject([&](QuillmarkProject& project) {
        project.slipLyrics(bySeconds);
        refreshLyricTimeline(project);
    });
    setStatusMessage(fmt::format("Slipped lyrics by {:+.2f}s.", bySeconds));
}

} // namespace quillmark
