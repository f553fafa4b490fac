#pragma once

// Hands a transcription's progress to its callback on the analysis thread, so
// messages arrive in order and never after the result.

#include <stop_token>
#include <string>

#include "analysis/audio/AudioActionAnalyzer.h"

namespace quillmark {

// Calls `progress` (when there is one). Throws Cancelled when `stop` was
// requested before the call.
void reportTranscriptionProgress(const AudioActionAnalyzer::Progress& progress, const std::string& message,
                                 double fraction, std::stop_token stop);

} // namespace quillmark
