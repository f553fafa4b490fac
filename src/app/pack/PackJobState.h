#pragma once

// What the views see of the pack job: the step that may be skipped, the
// stage flags and the generation counters that tell a current report from a
// late one.

#include <cstdint>
#include <optional>
#include <string>

#include "model/PackConfig.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

// Stage flags and generation counters of the pack job.
struct PackJobState {
    std::optional<PackStepSkip> skippableStep;
    bool scoringLive = false;
    bool lyricLive = false;
    bool scoringSkipped = false;
    bool lyricSkipped = false;
    bool clipsSkipped = false;
    std::optional<std::string> stemSplitNotice;
    std::uint64_t scoringGeneration = 0;
    std::uint64_t taggingGeneration = 0;
    std::uint64_t stemGeneration = 0;
    bool isNamingPerson = false;
    // Raised by every start: a job's late outcome applies only while its
    // serial is still the newest.
    std::uint64_t jobSerial = 0;
    // The project of the job that runs now; none between jobs.
    std::optional<Uuid> runningJobProjectID;
};

} // namespace quillmark
