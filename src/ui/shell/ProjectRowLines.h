#pragma once

// The up to three lines of text a project shows in the sidebar, as plain
// values: the views draw them, the rules decide them.

#include <optional>
#include <string>

#include "model/QuillmarkProject.h"

namespace quillmark {

struct ProjectRowLines {
    std::string title;
    // The artist or couple is set in the serif; a placeholder in the plain face.
    bool titleIsName = false;
    std::string second;
    std::optional<std::string> third;

    bool operator==(const ProjectRowLines&) const = default;
};

// Title: the artist, else "Couple" (wedding) or "Untitled". Second: the
// song, else "Venue" (wedding) or the status line. Third: the status line,
// only when the song is shown.
ProjectRowLines projectRowLines(const QuillmarkProject& project);

} // namespace quillmark
