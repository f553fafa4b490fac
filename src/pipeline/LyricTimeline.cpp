/*
 * Re-annotates the stills from the transcript and the energy map, then rebuilds the action
 * timeline, which reads those freshly annotated stills.
 */
#include "pipeline/LyricTimeline.h"

#include <algorithm>

#include "analysis/audio/ActionTimeline.h"

namespace quillmark {

void refreshLyricTimeline(QuillmarkProject& project) {
    project.frames = annotateFrames(project.frames, project.transcript, project.audioEnergy);
    project.actionBeats = buildActionBeats(project.frames, project.motions, project.transcript,
                                           project.audioEnergy, std::max(project.sourceDuration, 1.0));
}

} // namespace quillmark
