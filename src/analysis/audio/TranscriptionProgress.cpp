/*
 * Checks for a stop before each progress report, so a cancelled transcription throws Cancelled
 * instead of reporting any further.
 */
#include "analysis/audio/TranscriptionProgress.h"

#include "platform/foundation/Cancelled.h"

namespace quillmark {

void reportTranscriptionProgress(const AudioActionAnalyzer::Progress& progress, const std::string& message,
                                 double fraction, std::stop_token stop) {
    if (stop.stop_requested())
        throw Cancelled();
    if (progress)
        progress(message, fraction);
}

} // namespace quillmark
