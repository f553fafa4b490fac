#pragma once

// Which of the model's own notices the status line shows. The text itself is
// for the user; code that must know what the line says asks this instead.

namespace quillmark {

enum class StatusNotice {
    none,           // no notice, or a text the model does not look at again
    interruptedJob, // the last job was interrupted and may be continued
    resumeBlocked,  // a Continue was refused: the job has to run again
    revealNotFound, // a reveal found nothing to show; a later reveal clears it
    audioRepair,    // what the master preparation did to make the audio playable
    noAudio,        // the project's audio cannot be heard, so no lyrics
    fourKUpscale,   // a 2× upscale stays off on a 4K master
};

// The status text of the interruptedJob notice.
inline constexpr const char* interruptedJobMessage = "Last job was interrupted.";

} // namespace quillmark
