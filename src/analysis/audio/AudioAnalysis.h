#pragma once

// What one transcription of a master or song hands back: its lyric lines,
// its energy map and how the transcription went.

#include <vector>

#include "model/AudioEnergySample.h"
#include "model/Transcript.h"

namespace quillmark {

struct AudioAnalysis {
    std::vector<TranscriptSegment> segments; // lyric lines in the file's time, ordered by start
    std::vector<AudioEnergySample> energy;
    TranscriptStatus status = TranscriptStatus::none;

    bool operator==(const AudioAnalysis&) const = default;
};

} // namespace quillmark
