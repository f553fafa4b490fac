/*
 * Labels each still with an action chosen by fixed score thresholds, a lyric and an energy, then
 * cuts the timeline into beats. Time-sorted stills are grouped into runs of one action, each run
 * widened into a beat that also covers the lyric lines it overlaps. Non-blank lyric lines left
 * uncovered get beats of their own, and after sorting by start every remaining gap over 0.35 s
 * gets a filler beat. Run, lyric and filler beats are all assembled by makeActionBeat.
 */
#include "analysis/audio/ActionTimeline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/audio/LyricLines.h"
#include "platform/foundation/Text.h"

namespace quillmark {

namespace {

// Measured from the run's latest still, so stills at 0, 1.5 and 3 s of one action chain into a
// single run.
constexpr double kRunGap = 2.0;     // stills of one action closer than this share a beat
constexpr double kLeadIn = 0.12;    // a beat starts this long before its first still
constexpr double kTail = 0.35;      // and ends this long after its last
constexpr double kLyricReach = 1.5; // stills this near a lyric line's start belong to its beat
constexpr double kShortestLyric = 0.2;
// Gaps at or under 0.35 s stay uncovered; anything longer gets a filler.
constexpr double kSmallestGap = 0.35; // uncovered stretches up to this long get no filler
constexpr double kNearMargin = 0.75;

// The test is strict: [0,1] and [1,2] do not overlap, and a zero-length range overlaps nothing.
bool overlaps(double startA, double endA, double startB, double endB) {
    return std::max(startA, startB) < std::min(endA, endB);
}

// A stable sort, so stills sharing a timestamp keep their input order.
std::vector<CandidateFrame> sortedByTime(const std::vector<CandidateFrame>& frames) {
    auto sorted = frames;
    std::stable_sort(sorted.begin(), sorted.end(), [](const CandidateFrame& a, const CandidateFrame& b) {
        return a.timestamp < b.timestamp;
    });
    return sorted;
}

struct Run {
    VisualAction action;
    std::vector<CandidateFrame> frames;
};

} // namespace

// The checks run in order and the first match wins: a penalty over 0.5 means transition whatever
// the face score. Face 0.7 with motion 0.5 gives performance, with motion 0.3 faceCloseup; face
// 0.5 with motion 0.6 gives motionBurst.
VisualAction visualAction(const FrameScores& scores) {
    if (scores.transitionPenalty > 0.5)
        return VisualAction::transition;
    if (scores.faceQuality >= 0.62)
        return scores.motion >= 0.45 ? VisualAction::performance : VisualAction::faceCloseup;
    if (scores.motion >= 0.55)
        return VisualAction::motionBurst;
    if (scores.sharpness >= 0.5 && scores.aesthetic >= 0.55)
        return VisualAction::cinematicHold;
    return VisualAction::establishing;
}

double audioEnergy(double time, const std::vector<AudioEnergySample>& energy) {
    if (energy.empty())
        return 0;
    // The first window in vector order whose half-open span holds `time` wins.
    for (const auto& sample : energy)
        if (sample.start <= time && time < sample.start + sample.duration)
            return sample.energy;
    // Without a containing window, the window starting nearest wins; on a tie the earlier one is
    // kept.
    const AudioEnergySample* nearest = &energy.front();
    for (const auto& sample : energy)
        if (std::abs(sample.start - time) < std::abs(nearest->start - time))
            nearest = &sample;
    return nearest->energy;
}

std::vector<CandidateFrame> annotateFrames(const std::vector<CandidateFrame>& frames,
                                           const std::vector<TranscriptSegment>& transcript,
                                           const std::vector<AudioEnergySample>& energy) {
    auto annotated = frames;
    for (auto& frame : annotated) {
        frame.visualAction = visualAction(frame.scores);
        frame.lyric = lyricText(frame.timestamp, transcript, 0.25);
        frame.audioEnergy = audioEnergy(frame.timestamp, energy);
    }
    return annotated;
}

ActionBeat makeActionBeat(VisualAction action, const std::vector<CandidateFrame>& frames,
                          const std::vector<MotionCandidate>& motions,
                          const std::vector<TranscriptSegment>& transcript,
                          const std::vector<AudioEnergySample>& energy, double start, double end) {
    // An inverted range becomes zero-length, so it picks up no lyric, energy or motion.
    end = std::max(end, start);
    std::vector<std::string> texts;
    for (const auto& segment : transcript)
        if (overlaps(start, end, segment.start, segment.start + segment.duration))
            texts.push_back(segment.text);
    const auto text = trimmed(joined(texts, " "));

    double sum = 0;
    int count = 0;
    for (const auto& sample : energy)
        if (overlaps(start, end, sample.start, sample.start + sample.duration)) {
            sum += sample.energy;
            ++count;
        }

    ActionBeat beat;
    beat.id = Uuid::random();
    beat.start = start;
    beat.duration = end - start;
    beat.action = action;
    beat.transcript = text;
    // The mean over overlapping windows; 0 when none overlap.
    beat.audioEnergy = count > 0 ? sum / count : 0;
    for (const auto& motion : motions)
        if (overlaps(start, end, motion.start, motion.start + motion.duration))
            beat.linkedMotionIDs.push_back(motion.id);
    // Every still passed in is linked, even one outside [start, end].
    for (const auto& frame : frames)
        beat.linkedFrameIDs.push_back(frame.id);
    beat.label = std::string(rawValue(action)) + " · " +
                 (text.empty() ? std::string("No lyric on this beat") : "“" + text + "”");
    return beat;
}

VisualAction nearestAction(const std::vector<CandidateFrame>& frames, double time) {
    if (frames.empty())
        return VisualAction::establishing;
    // On a tie the earlier still is kept.
    const CandidateFrame* nearest = &frames.front();
    for (const auto& frame : frames)
        if (std::abs(frame.timestamp - time) < std::abs(nearest->timestamp - time))
            nearest = &frame;
    return nearest->visualAction;
}

std::vector<CandidateFrame> framesNear(const std::vector<CandidateFrame>& frames, double from, double to) {
    std::vector<CandidateFrame> near;
    // For from 10 and to 12, stills from 9.25 through 12.75 s count.
    for (const auto& frame : frames)
        if (from - kNearMargin <= frame.timestamp && frame.timestamp <= to + kNearMargin)
            near.push_back(frame);
    // With no still in reach the nearest to `from` is returned, so a filler links a still whenever
    // any stills exist.
    if (!near.empty() || frames.empty())
        return near;
    const CandidateFrame* nearest = &frames.front();
    for (const auto& frame : frames)
        if (std::abs(frame.timestamp - from) < std::abs(nearest->timestamp - from))
            nearest = &frame;
    return {*nearest};
}

std::vector<ActionBeat> fillBeatGaps(const std::vector<ActionBeat>& beats,
                                     const std::vector<CandidateFrame>& frames,
                                     const std::vector<MotionCandidate>& motions,
                                     const std::vector<TranscriptSegment>& transcript,
                                     const std::vector<AudioEnergySample>& energy, double duration) {
    // Zero or negative duration returns the beats unchanged, with no filler.
    if (duration <= 0)
        return beats;
    auto filler = [&](double from, double to) {
        return makeActionBeat(nearestAction(frames, from), framesNear(frames, from, to), motions, transcript,
                              energy, from, to);
    };
    if (beats.empty()) {
        if (duration > kSmallestGap)
            return {filler(0, duration)};
        return {};
    }
    std::vector<ActionBeat> filled;
    // The cursor is the furthest end seen so far; `beats` must be ordered by start.
    double cursor = 0;
    for (const auto& beat : beats) {
        if (beat.start - cursor > kSmallestGap)
            filled.push_back(filler(cursor, beat.start));
        filled.push_back(beat);
        // max keeps the cursor from moving back when a beat ends inside an earlier one. With beats
        // [1,3] and [3.5,5] over 6 s, fillers cover 0–1, 3–3.5 and 5–6.
        cursor = std::max(cursor, beat.start + beat.duration);
    }
    if (duration - cursor > kSmallestGap)
        filled.push_back(filler(cursor, duration));
    return filled;
}

std::vector<ActionBeat> buildActionBeats(const std::vector<CandidateFrame>& frames,
                                         const std::vector<MotionCandidate>& motions,
                                         const std::vector<TranscriptSegment>& transcript,
                                         const std::vector<AudioEnergySample>& energy, double duration) {
    const auto sorted = sortedByTime(frames);

    std::vector<Run> runs;
    for (const auto& frame : sorted) {
        // A still joins the last run only with the same action and under 2 s after that run's
        // latest still.
        if (!runs.empty() && runs.back().action == frame.visualAction &&
            frame.timestamp - runs.back().frames.back().timestamp < kRunGap)
            runs.back().frames.push_back(frame);
        else
            runs.push_back(Run{frame.visualAction, {frame}});
    }

    std::vector<ActionBeat> beats;
    for (const auto& run : runs) {
        // A run of stills 5.0 to 7.0 s becomes 4.88 to 7.35 s, clamped to 0 and to duration;
        // makeActionBeat clamps an end that falls below start.
        double start = std::max(run.frames.front().timestamp - kLeadIn, 0.0);
        double end = std::min(run.frames.back().timestamp + kTail, duration);
        // In one pass in transcript order, each line that overlaps the range widens it to cover
        // the whole line, still clamped to 0 and duration.
        for (const auto& segment : transcript) {
            const double segmentEnd = segment.start + segment.duration;
            if (overlaps(start, end, segment.start, segmentEnd)) {
                start = std::min(start, std::max(segment.start, 0.0));
                end = std::max(end, std::min(segmentEnd, duration));
            }
        }
        beats.push_back(makeActionBeat(run.action, run.frames, motions, transcript, energy, start, end));
    }

    for (const auto& segment : transcript) {
        if (trimmed(segment.text).empty())
            continue;
        const double segmentEnd = segment.start + segment.duration;
        // Coverage is checked against every beat so far, including lyric beats added for earlier
        // lines.
        const bool covered = std::any_of(beats.begin(), beats.end(), [&](const ActionBeat& beat) {
            return overlaps(beat.start, beat.start + beat.duration, segment.start, segmentEnd);
        });
        if (covered)
            continue;
        std::vector<CandidateFrame> near;
        // Stills within 1.5 s of the line's start; `sorted` makes the first of them the earliest,
        // which gives the beat its action.
        for (const auto& frame : sorted)
            if (std::abs(frame.timestamp - segment.start) <= kLyricReach)
                near.push_back(frame);
        const double start = std::max(segment.start, 0.0);
        // At least 0.2 s long, but never past the master's end.
        const double end = std::min(std::max(segmentEnd, segment.start + kShortestLyric), duration);
        const auto action = near.empty() ? VisualAction::establishing : near.front().visualAction;
        // Only this line is passed as transcript, so the beat's lyric is this line alone.
        beats.push_back(makeActionBeat(action, near, motions, {segment}, energy, start, end));
    }

    // Stable, so at an equal start the run beat stays before the lyric beat.
    std::stable_sort(beats.begin(), beats.end(),
                     [](const ActionBeat& a, const ActionBeat& b) { return a.start < b.start; });
    // The time-sorted stills are passed, so each filler takes its action and stills from the whole
    // set.
    return fillBeatGaps(beats, sorted, motions, transcript, energy, duration);
}

} // namespace quillmark
