/*
 * Builds the note a finished pack job leaves and decides whether the finish clears the fresh-only
 * filter. Both read freshCounts, the numbers of stills, clips and verticals flagged fresh.
 * packSummaryNote picks one case in a fixed order: no audio, song only, picture incomplete, empty
 * timeline, plain job, then a find-more or social-add pass. finishClearsFreshFilter repeats the
 * conditions that lead to the plain "Added n clips." case, so a change to one needs the same
 * change in the other.
 */
#include "pipeline/PackSummaryNote.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "model/DisplayTexts.h"

namespace quillmark {

namespace {

constexpr const char* songOnlySentence =
    "Lyrics, stems, and best-moment markers are ready. Drop a video master to cut clips at those moments.";

// Singular only for exactly 1: counted(1, "clip", "clips") gives "1 clip", 3 gives "3 clips" and 0
// gives "0 clips".
std::string counted(std::size_t count, const char* one, const char* many) {
    return count == 1 ? fmt::format("1 {}", one) : fmt::format("{} {}", count, many);
}

// The separator goes only between parts; no parts give an empty string.
std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

std::size_t heroCount(const QuillmarkProject& project) {
    return static_cast<std::size_t>(std::count_if(project.frames.begin(), project.frames.end(),
                                                  [](const CandidateFrame& frame) { return frame.isHero; }));
}

} // namespace

FreshCounts freshCounts(const QuillmarkProject& project) {
    FreshCounts counts;
    for (const auto& frame : project.frames)
        counts.stills += frame.isFresh ? 1 : 0;
    for (const auto& motion : project.motions)
        counts.clips += motion.isFresh ? 1 : 0;
    for (const auto& version : project.socialVersions)
        counts.verticals += version.isFresh ? 1 : 0;
    return counts;
}

bool finishClearsFreshFilter(const PackJob& job, const QuillmarkProject& project, bool songOnly) {
    const FreshCounts fresh = freshCounts(project);
    // A find-more or social-add pass clears the filter once anything at all is fresh.
    if ((job.findMore || job.socialAdd) && fresh.total() >= 1)
        return true;
    // The plain clip note "Added n clips." shows the new clips among the others.
    const bool plainClipNote = !songOnly && !job.findMore && !job.socialAdd && job.writeMotionFiles &&
                               !(job.transcribe && project.transcriptStatus == TranscriptStatus::noAudio) &&
                               !(!project.frames.empty() && project.needsFramesForSocialRange()) &&
                               !(job.timeline && project.actionBeats.empty());
    return plainClipNote && fresh.clips >= 1;
}

std::string packSummaryNote(const PackJob& job, const QuillmarkProject& project, bool songOnly,
                            bool usableStems) {
    const FreshCounts fresh = freshCounts(project);
    // Checked before the song-only case, so a song-only job without audible audio gets this
    // sentence instead.
    if (job.transcribe && project.transcriptStatus == TranscriptStatus::noAudio)
        return "This file has no audio Quillmark can hear, so lyrics cannot be transcribed.";
    if (songOnly) {
        std::vector<std::string> parts;
        if (!project.transcript.empty())
            parts.push_back(counted(project.transcript.size(), "lyric line", "lyric lines"));
        if (usableStems)
            parts.emplace_back("stems");
        if (!project.motions.empty())
            parts.push_back(counted(project.motions.size(), "audio moment", "audio moments"));
        // For example, 12 lines, usable stems and 1 motion give "12 lyric lines, stems, 1 audio
        // moment. " followed by the song-only sentence.
        return parts.empty() ? songOnlySentence : joined(parts, ", ") + ". " + songOnlySentence;
    }
    // Comes before the timeline and plain notes whenever stills exist but stop short of the social
    // range; the latest still's timestamp shows how far the picture got.
    if (project.needsFramesForSocialRange() && !project.frames.empty()) {
        double last = 0;
        for (const auto& frame : project.frames)
            last = std::max(last, frame.timestamp);
        std::string note =
            fmt::format("Picture only reached {} of {}. Click Analyze best moments to continue.",
                        clockText(last), clockText(project.sourceDuration));
        if (fresh.stills >= 1)
            note += " Added " + counted(fresh.stills, "new still", "new stills") + ".";
        return note;
    }
    // Reached only when the timeline found no beats; the sentence names the first missing input,
    // stills before lyrics.
    if (job.timeline && project.actionBeats.empty()) {
        if (project.frames.empty())
            return "Timeline is empty: generate heroes or stills first so action can be mapped.";
        if (project.transcript.empty())
            return "Timeline has picture action, but no lyrics yet. Transcribe lyrics or split stems with "
                   "transcription.";
        return "Timeline found no lyric or action groups.";
    }
    // For a job that neither finds more nor adds social versions, the first set flag among
    // writeMotionFiles, socialReplace and stems chooses the note.
    if (!job.findMore && !job.socialAdd) {
        if (job.writeMotionFiles) {
            if (fresh.clips >= 1)
                return "Added " + counted(fresh.clips, "clip", "clips") + ".";
            if (!project.motions.empty())
                return fmt::format("Ready: {} clips.", project.motions.size());
            return "No clips yet. Generate stills first, or Generate clips to scan the master.";
        }
        if (job.socialReplace)
            return fmt::format("Ready: {} heroes, {} stills, {} social clips.", heroCount(project),
                               project.frames.size(), project.socialVersions.size());
        if (job.stems)
            return project.vocalStemPath.empty()
                       ? "Could not split stems from this file."
                       : "Stems ready. Reveal Vocals or Instrumental from the project "
                         "menu.";
        return fmt::format("Ready: {} heroes, {} stills, {} clips.", heroCount(project),
                           project.frames.size(), project.motions.size());
    }
    // A find-more or social-add pass lists only the kinds with fresh items, e.g. "Added 2 new
    // stills, 1 new vertical."
    std::vector<std::string> parts;
    if (fresh.stills >= 1)
        parts.push_back(counted(fresh.stills, "new still", "new stills"));
    if (fresh.clips >= 1)
        parts.push_back(counted(fresh.clips, "new clip", "new clips"));
    if (fresh.verticals >= 1)
        parts.push_back(counted(fresh.verticals, "new vertical", "new verticals"));
    if (!parts.empty())
        return "Added " + joined(parts, ", ") + ".";
    return job.writeMotionFiles ? "No new clips this pass." : "No new stills this pass.";
}

} // namespace quillmark
