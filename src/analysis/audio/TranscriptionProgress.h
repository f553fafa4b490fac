#pragma once

// Hands a transcription's progress to the main thread and waits for the call
// to return, so messages arrive in order and never after the result.

#include <stop_token>
#include <string>

#include "analysis/audio/AudioActionAnalyzer.h"

namespace quillmark {

// Calls `progress` (when there is one) on the main thread. Throws Cancelled
// when `stop` is requested before the main thread took the call.
void reportTranscriptionProgress(const AudioActionAnalyzer::Progress& progress, const std::string& message,
                                 double fraction, std::stop_token stop);

} // namespace quillmark
