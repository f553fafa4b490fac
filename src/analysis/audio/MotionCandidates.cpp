/*
 * Proposes short clip candidates, either from scored video frames or from audio energy peaks and
 * lyric line times. Both paths share a clip length from motionClipLength and go through their
 * moments in priority order. Each moment becomes a clip start clamped into the file, and a start
 * too close to one already made is skipped. A kept clip gets the lyric heard in it, a score and a
 * reason, and making stops at the limit. The result is sorted by start, with every candidate
 * selected and using the grotesk caption font.
 */
#include "analysis/audio/MotionCandidates.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/audio/ActionTimeline.h"
#include "analysis/audio/LyricLines.h"
#include "analysis/frames/MomentWindows.h"
#include "platform/foundation/Text.h"
#include "social/BeatMarkers.h"

namespace quillmark {

namespace {

// A weighted sum; for example, all four quality scores at 1 with no penalty give 1.0, and a full
// transition penalty lowers that to 0.65.
double motionKey(const FrameScores& scores) {
    return 0.1 * scores.sharpness + 0.15 * scores.faceQuality + 0.3 * scores.motion +
           0.45 * scores.aesthetic - 0.35 * scores.transitionPenalty;
}

double clampedScore(double score) {
    // NaN or infinite scores count as 0; all others are kept within 0 to 1.
    return std::isfinite(score) ? std::clamp(score, 0.0, 1.0) : 0.0;
}

double clipStart(double moment, double offset, double duration, double length) {
    // Example: moment 10, offset 2, duration 11 and length 4 give min(8, 7) = 7, so the clip still
    // ends inside the file; a clip longer than the file starts at 0.
    return std::max(std::min(moment - offset, duration - length), 0.0);
}

std::string clipLyric(const std::vector<TranscriptSegment>& transcript, double start, double length) {
    // Prefers every line overlapping the clip, with 0.4 s of slack, joined by newlines; otherwise
    // the line nearest the clip's midpoint, within 0.25 s.
    const auto lines = lyricLines(transcript, start, start + length, 0.4);
    if (!lines.empty())
        return joined(lines, "\n");
    return lyricText((start + start + length) * 0.5, transcript, 0.25);
}

MotionCandidate candidate(double start, double length, double score, std::string reason, std::string lyric) {
    MotionCandidate motion;
    motion.id = Uuid::random();
    motion.start = start;
    motion.duration = length;
    motion.score = score;
    motion.isSelected = true;
    motion.reason = std::move(reason);
    motion.lyric = std::move(lyric);
    motion.captionFont = CaptionFont::grotesk;
    return motion;
}

bool startsNear(const std::vector<MotionCandidate>& made, double start, double distance) {
    return std::any_of(made.begin(), made.end(), [&](const MotionCandidate& motion) {
        // Strictly closer than the distance; a start exactly that far away still counts as free.
        return std::abs(motion.start - start) < distance;
    });
}

void sortByStart(std::vector<MotionCandidate>& motions) {
    std::stable_sort(motions.begin(), motions.end(),
                     [](const MotionCandidate& a, const MotionCandidate& b) { return a.start < b.start; });
}

} // namespace

double motionClipLength(double duration, double clipLength, double maxLength) {
    // The result is the file's duration, raised to clipLength and capped at maxLength; for
    // example, with clipLength 6 and maxLength 10, durations of 20, 8 and 4 s give 10, 8 and 6.
    const double upper = std::min(std::max(clipLength, duration), maxLength);
    return std::min(std::max(std::min(upper, duration), clipLength), upper);
}

std::vector<MotionCandidate> frameMotionCandidates(const std::vector<CandidateFrame>& frames,
                                                   const std::vector<TranscriptSegment>& transcript,
                                                   int limit, double duration, double clipLength,
                                                   double maxLength) {
    // No duration, no limit or no frames gives no candidates.
    if (!(duration > 0) || limit < 1 || frames.empty())
        return {};
    const double length = motionClipLength(duration, clipLength, maxLength);
    std::vector<const CandidateFrame*> order;
    for (const auto& frame : frames)
        order.push_back(&frame);
    // Best key first; the stable sort keeps frames with equal keys in input order.
    std::stable_sort(order.begin(), order.end(), [](const CandidateFrame* a, const CandidateFrame* b) {
        return motionKey(a->scores) > motionKey(b->scores);
    });

    std::vector<MotionCandidate> made;
    for (const CandidateFrame* frame : order) {
        // Centers the clip on the frame's time.
        const double start = clipStart(frame->timestamp, 0.5 * length, duration, length);
        // For example, with 8 s clips, a start within 6 s of one already made is skipped.
        if (startsNear(made, start, 0.75 * length))
            continue;
        auto lyric = clipLyric(transcript, start, length);
        // The reason turns on the raw motion score alone, not on the combined key.
        const std::string base = frame->scores.motion > 0.55 ? "Strong motion with a clean visual anchor"
                                                             : "Stable, high-quality moment for a short loop";
        auto reason = lyric.empty() ? base : "Maps to “" + lyric + "” · " + base;
        // The candidate's score is the combined key kept within 0 to 1.
        made.push_back(candidate(start, length, clampedScore(motionKey(frame->scores)), std::move(reason),
                                 std::move(lyric)));
        if (static_cast<int>(made.size()) >= limit)
            break;
    }
    sortByStart(made);
    return made;
}

std::vector<MotionCandidate> audioMotionCandidates(const std::vector<AudioEnergySample>& energy,
                                                   const std::vector<TranscriptSegment>& transcript,
                                                   int limit, double duration, double clipLength,
                                                   double maxLength) {
    // Files of 0.5 s or less give no audio candidates.
    if (!(duration > 0.5) || limit < 1)
        return {};
    const double length = motionClipLength(duration, clipLength, maxLength);
    auto peaks = energyPeakMarkers(energy, 0, duration);
    // Keeps at most max(2 × limit, 8) peaks; for example, a limit of 3 keeps 8 and a limit of 6
    // keeps 12.
    peaks.resize(std::min(peaks.size(), static_cast<std::size_t>(std::max(2 * limit, 8))));
    // Lyric line times come first in the list and the peaks after them, and both are passed to
    // mergeMoments with 0.65 × length as its distance.
    auto moments = lyricLineTimes(transcript, std::max(limit, 6), 0, duration);
    moments.insert(moments.end(), peaks.begin(), peaks.end());
    moments = mergeMoments({}, moments, 0.65 * length);

    std::vector<MotionCandidate> made;
    for (const double moment : moments) {
        // Starts the clip 0.2 of its length before the moment; for example, a 10 s clip for a
        // moment at 30 s starts at 28 s.
        const double start = clipStart(moment, 0.2 * length, duration, length);
        if (startsNear(made, start, 0.7 * length))
            continue;
        auto lyric = clipLyric(transcript, start, length);
        const double level = audioEnergy(moment, energy);
        // For example, a level of 0.5 with a lyric scores 0.275 + 0.35 + 0.1 = 0.725, and silence
        // without a lyric scores 0.35.
        const double score = clampedScore(0.55 * level + 0.35 + (lyric.empty() ? 0.0 : 0.1));
        std::string reason;
        // A lyric decides the reason first; without one, a level of at least 0.45 is called a
        // peak.
        if (!lyric.empty())
            reason = "Audio peak maps to “" + lyric + "”";
        else if (level >= 0.45)
            reason = "Local audio peak — strong mix moment";
        else
            reason = "Audio-timed moment for a short clip";
        made.push_back(candidate(start, length, score, std::move(reason), std::move(lyric)));
        if (static_cast<int>(made.size()) >= limit)
            break;
    }
    sortByStart(made);
    return made;
}

} // namespace quillmark
