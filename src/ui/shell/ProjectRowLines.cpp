/*
 * Derives a row's lines from the project alone: the artist titles the row, a song pushes the
 * status line down to a third line, and wedding projects get their own placeholders.
 */
#include "ui/shell/ProjectRowLines.h"

namespace quillmark {

ProjectRowLines projectRowLines(const QuillmarkProject& project) {
    const bool wedding = project.preset == PackPreset::wedding;
    ProjectRowLines lines;
    lines.titleIsName = !project.artist.empty();
    lines.title = lines.titleIsName ? project.artist : (wedding ? "Couple" : "Untitled");
    if (!project.song.empty()) {
        lines.second = project.song;
        lines.third = project.statusLine();
    } else {
        lines.second = wedding ? "Venue" : project.statusLine();
    }
    return lines;
}

} // namespace quillmark
