/*
 * Scores stills and decides which stay selected. total weighs the scores of one grab, and
 * momentScore rates how strong a moment a still shows. rankFrames first marks each frame selected
 * when it passes quality. It then walks the selected frames in the order timeOrder gives,
 * comparing each with the kept frames newest first and stopping at the first possible duplicate.
 * The loser is deselected and gets a duplicate penalty of at least 0.72. Frames come back in their
 * input order, with only isSelected and duplicatePenalty changed.
 */
#include "analysis/frames/StillRanking.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "analysis/frames/HeroPicks.h"
#include "platform/foundation/Text.h"

namespace quillmark {

namespace {

// Empty tags are skipped and the rest lower-cased, so "Kiss" and "kiss" count as one tag.
std::set<std::string> tagSet(const std::vector<std::string>& tags) {
    std::set<std::string> set;
    for (const auto& tag : tags)
        if (!tag.empty())
            set.insert(lowercased(tag));
    return set;
}

std::size_t sharedCount(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::size_t count = 0;
    for (const auto& tag : a)
        count += b.count(tag);
    return count;
}

bool mayBeDuplicates(const CandidateFrame& c, const CandidateFrame& k) {
    const double gap = std::abs(c.timestamp - k.timestamp);
    // The gap must be above 0.05 and at most 4.0 s, so two stills at the same time are never
    // folded. When either side has no person IDs, people are not compared.
    if (!(gap > 0.05 && gap <= 4.0))
        return false;
    if (!c.personIDs.empty() && !k.personIDs.empty()) {
        const std::set<Uuid> a(c.personIDs.begin(), c.personIDs.end());
        const std::set<Uuid> b(k.personIDs.begin(), k.personIDs.end());
        if (a != b)
            return false;
    }
    return sharedCount(tagSet(c.tags), tagSet(k.tags)) >= 2;
}

void foldAway(CandidateFrame& loser) {
    loser.isSelected = false;
    loser.scores.duplicatePenalty = std::max(loser.scores.duplicatePenalty, 0.72);
}

} // namespace

// Example: sharpness 0.8, faceQuality 0.6, saliency 0.5, aesthetic 0.5, no transition gives 0.32 +
// 0.18 + 0.075 + 0.075 = 0.65. Eyes fully open then add 0.2, for 0.85.
double total(const FrameScores& s) {
    double t = 0.4 * s.sharpness + 0.3 * s.faceQuality + 0.15 * s.saliency + 0.15 * s.aesthetic -
               0.4 * s.transitionPenalty;
    if (s.faceQuality >= 0.55)
        t += 0.2 * s.eyesOpen;
    if ((s.lumaMean > 0.72 && s.exposure < 0.3) || s.transitionPenalty > 0.62)
        t -= 1.0;
    return t;
}

bool hasMomentTag(const std::vector<std::string>& tags) {
    return std::any_of(tags.begin(), tags.end(), [](const std::string& tag) {
        const std::string lower = lowercased(tag);
        return std::any_of(momentTagWords.begin(), momentTagWords.end(),
                           [&](std::string_view word) { return lower.find(word) != std::string::npos; });
    });
}

// Example: overall 0.8 gives 0.2, a face of 0.6 with eyes at 0.5 adds 0.35, and one named person
// adds 0.2, for 0.75.
double momentScore(const CandidateFrame& frame) {
    const FrameScores& s = frame.scores;
    double m = 0.25 * s.overall();
    if (s.faceQuality >= 0.55 && s.eyesOpen >= 0.35)
        m += 0.35;
    if (s.smileLift && *s.smileLift >= 0.05)
        m += 0.25;
    if (!frame.personIDs.empty())
        m += 0.2;
    if (!frame.lyric.empty())
        m += 0.15;
    if (frame.audioEnergy >= 0.55)
        m += 0.1;
    if (hasMomentTag(frame.tags))
        m += 0.15;
    // This applies only when no face is clear enough and the still has neither people nor lyric.
    if (s.faceQuality < 0.55 && frame.personIDs.empty() && frame.lyric.empty())
        m -= 0.12;
    return m;
}

bool passesQuality(const CandidateFrame& frame) {
    return !frame.scores.isBelowQuality();
}

std::vector<CandidateFrame> rankFrames(std::vector<CandidateFrame> frames) {
    for (auto& frame : frames)
        frame.isSelected = passesQuality(frame);

    std::vector<std::size_t> kept;
    for (std::size_t c : timeOrder(frames)) {
        if (!frames[c].isSelected)
            continue;
        bool folded = false;
        // Kept frames are searched newest first, and only the first possible duplicate is
        // compared.
        for (auto k = kept.rbegin(); k != kept.rend(); ++k) {
            if (!mayBeDuplicates(frames[c], frames[*k]))
                continue;
            // On a tie the earlier kept frame wins and the new one is folded.
            if (momentScore(frames[c]) > momentScore(frames[*k])) {
                foldAway(frames[*k]);
                // std::next(k).base() turns the reverse iterator into a forward iterator to the
                // same element. The winner goes to the back, which keeps kept in walk order.
                kept.erase(std::next(k).base());
                kept.push_back(c);
            } else {
                foldAway(frames[c]);
            }
            folded = true;
            break;
        }
        if (!folded)
            kept.push_back(c);
    }
    return frames;
}

} // namespace quillmark
