/*
 * Computes the stage after a given one from a job's flags and the scoring decision.
 */
#include "pipeline/PackDispatch.h"

namespace quillmark {

PackStage nextPackStage(PackStage after, const PackJob& job, bool scorePicture) {
    // Lyrics run for a transcript, or to feed motion files when the picture isn't scored; clips
    // run for motion files or after scoring.
    const bool lyrics = job.transcribe || (job.writeMotionFiles && !scorePicture);
    const bool clips = job.writeMotionFiles || scorePicture;
    switch (after) {
    case PackStage::picture:
        if (job.stems)
            return PackStage::stems;
        // Each case falls through to the next stage's test, so a stage not wanted passes on; for
        // example picture with no stems and no lyrics gives clips.
        [[fallthrough]];
    case PackStage::stems:
        if (lyrics)
            return PackStage::lyrics;
        [[fallthrough]];
    case PackStage::lyrics:
        if (clips)
            return PackStage::clips;
        [[fallthrough]];
    case PackStage::clips:
    case PackStage::finish:
        return PackStage::finish;
    }
    return PackStage::finish;
}

} // namespace quillmark
