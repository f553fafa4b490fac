/*
 * Holds the fixed entry list of the bar and builds its stem-only pack request.
 */
#include "ui/kit/EmptyJobBarJobs.h"

namespace quillmark {

const std::vector<EmptyBarEntry>& emptyJobBarEntries() {
    // A function-local static, built on the first call and returned by reference, so the reference
    // a caller keeps stays valid.
    static const std::vector<EmptyBarEntry> entries{
        {EmptyBarJob::heroes, "Generate heroes"},
        {EmptyBarJob::stills, "Generate stills"},
        {EmptyBarJob::bestMoments, "Analyze best moments"},
        {EmptyBarJob::clips, "Generate clips"},
        {EmptyBarJob::socialVerticals, "Generate social verticals"},
        {EmptyBarJob::stems, "Split stems"},
        {EmptyBarJob::stemsAndLyrics, "Split stems + lyrics"},
        {EmptyBarJob::timeline, "Analyze timeline"},
    };
    return entries;
}

PackJob stemSplitJob(bool lyrics) {
    PackJob job;
    job.stems = true;
    // Each stage turned on here also gets its force flag; the timeline stage added with lyrics
    // gets no force flag.
    job.forceStems = true;
    if (lyrics) {
        job.transcribe = true;
        job.forceTranscribe = true;
        job.timeline = true;
    }
    return job;
}

} // namespace quillmark
