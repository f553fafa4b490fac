/*
 * Writes the audio stages' results into a project and picks the audio to transcribe. The two adopt
 * functions record stem paths and differ only in whether they overwrite the audio identity key.
 * applyLyricResult takes transcript, energy and duration. planClipMotions fills motion candidates
 * from audio or stills with the same preset limits as the picture stage. pickLyricAudio gathers
 * existing, de-duplicated files through appendAudioCandidate and asks the audible check of each in
 * turn.
 */
#include "pipeline/PackAudioChanges.h"

#include <algorithm>

#include "analysis/audio/MotionCandidates.h"
#include "model/FrameMotionLists.h"
#include "model/Transcript.h"
#include "pipeline/PackJob.h"

namespace quillmark {

namespace fs = std::filesystem;

void adoptStems(QuillmarkProject& project, const VocalStemSplitter::StemPair& stems,
                const std::string& sourceKey) {
    project.vocalStemPath = stems.first.string();
    project.instrumentalStemPath = stems.second.string();
    project.audioWorkSourceKey = sourceKey;
}

void adoptCachedStems(QuillmarkProject& project, const VocalStemSplitter::StemPair& stems,
                      const std::string& sourceKey) {
    project.vocalStemPath = stems.first.string();
    project.instrumentalStemPath = stems.second.string();
    // A key already recorded is kept, so cached stems do not replace the identity set by earlier
    // audio work.
    if (project.audioWorkSourceKey.empty())
        project.audioWorkSourceKey = sourceKey;
}

void applyLyricResult(QuillmarkProject& project, const AudioAnalysis& result, bool transcribed, bool settled,
                      bool skipped, const std::string& sourceKey, double duration) {
    const int segments = static_cast<int>(result.segments.size());
    // The transcript and its status change only when a transcript was asked for and its result
    // counts; resolved weighs the new status against the skip, the old status and the segment
    // count.
    if (transcribed && settled) {
        project.transcript = result.segments;
        project.transcriptStatus = resolved(result.status, skipped, project.transcriptStatus, segments);
    }
    // An empty energy map keeps the previous one; the duration is only filled in when still
    // unknown.
    if (!result.energy.empty())
        project.audioEnergy = result.energy;
    if (project.sourceDuration <= 0)
        project.sourceDuration = duration;
    project.audioWorkSourceKey = sourceKey;
}

void planClipMotions(QuillmarkProject& project, bool preferAudio) {
    const double duration = std::max(project.sourceDuration, 1.0);
    const PackConfig config = effectivePackConfig(project);
    const int limit = std::max(config.motionCount, 6);
    const ClipSecondsRange lengths = clipSecondsRange(project.preset);
    // Audio candidates, when there are any, are the only ones added. Stills top up only when fewer
    // motions than the limit exist and stills exist (a limit of 6 with 6 motions adds nothing).
    if (preferAudio) {
        const auto audio = audioMotionCandidates(project.audioEnergy, project.transcript, limit, duration,
                                                 lengths.minimum, lengths.maximum);
        if (!audio.empty()) {
            project.motions = mergeMotions(project.motions, markMotions(audio, true));
            return;
        }
    }
    if (static_cast<int>(project.motions.size()) < limit && !project.frames.empty())
        project.motions =
            mergeMotions(project.motions, frameMotionCandidates(project.frames, project.transcript, limit,
                                                                duration, lengths.minimum, lengths.maximum));
}

void appendAudioCandidate(const std::optional<fs::path>& url, std::vector<fs::path>& list) {
    std::error_code error;
    if (!url || !fs::exists(*url, error))
        return;
    // Paths are compared lexically, so "a/./b.wav" and "a/b.wav" count once, while links to one
    // file are not detected.
    const std::string path = url->lexically_normal().string();
    if (std::none_of(list.begin(), list.end(),
                     [&](const fs::path& known) { return known.lexically_normal().string() == path; }))
        list.push_back(*url);
}

LyricAudio pickLyricAudio(const std::optional<fs::path>& vocalStem, const std::string& vocalStemPath,
                          const fs::path& audio, const std::optional<fs::path>& preview,
                          const AudibleCheck& audible, std::stop_token stop) {
    std::vector<fs::path> candidates;
    appendAudioCandidate(vocalStem, candidates);
    if (!vocalStemPath.empty())
        appendAudioCandidate(fs::path(vocalStemPath), candidates);
    appendAudioCandidate(audio, candidates);
    appendAudioCandidate(preview, candidates);
    if (candidates.empty())
        return {audio, false};
    // Candidates are asked in order: this run's vocal stem, the recorded stem, the audio, the
    // preview. Without a yes, the answer is false only when every check said no; any unanswered
    // check makes it undecided. An empty list returns the audio as false without asking.
    bool undecided = false;
    for (const auto& candidate : candidates) {
        const std::optional<bool> heard = audible(candidate, stop);
        if (heard == true)
            return {candidate, true};
        undecided = undecided || !heard;
    }
    return {audio, undecided ? std::nullopt : std::optional<bool>(false)};
}

} // namespace quillmark
