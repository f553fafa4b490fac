#pragma once

// What follows the lyric lines: the stills' lyric and action annotations and
// the action timeline, rebuilt after every edit of the transcript.

#include "model/QuillmarkProject.h"

namespace quillmark {

// Annotates the stills from the transcript and the energy map, then builds
// the action timeline over the master (at least 1 s long).
void refreshLyricTimeline(QuillmarkProject& project);

} // namespace quillmark
