/*
 * Builds each job by setting flags on a default PackJob; the stems-and-lyrics job starts from the
 * stems job and adds the transcription flags.
 */
#include "ui/player/DeskJobs.h"

namespace quillmark::DeskJobs {

PackJob transcribe() {
    PackJob job;
    job.transcribe = job.forceTranscribe = job.timeline = true;
    return job;
}

PackJob splitStems() {
    PackJob job;
    job.stems = job.forceStems = true;
    return job;
}

PackJob splitStemsAndLyrics() {
    PackJob job = splitStems();
    job.transcribe = job.forceTranscribe = job.timeline = true;
    return job;
}

} // namespace quillmark::DeskJobs
