/*
 * Chooses hero stills. pickHeroIDs fills up to count places, first with the best moment, the best
 * open-eyed face and the best wide frame from the quality pool. It then adds ranked frames kept
 * apart in time from earlier picks, drawing from the selected, quality and usable pools in that
 * order, and finally any usable frames left, with no spacing. selectHeroFrames ranks the frames
 * first and marks a pick as hero only if that frame is also selected.
 */
#include "analysis/frames/HeroPicks.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "analysis/audio/RankingScore.h"
#include "analysis/frames/StillRanking.h"

namespace quillmark {

namespace {

bool hasOpenEyedFace(const FrameScores& s) {
    return s.faceQuality >= 0.55 && s.eyesOpen >= 0.35;
}

double wideKey(const FrameScores& s) {
    // A strong face gets only 0.4 × saliency, so face shots seldom win as the wide pick. For
    // example, saliency 0.5 and aesthetic 0.6 give 0.68 without such a face and 0.2 with one.
    return s.faceQuality >= 0.55 ? 0.4 * s.saliency : s.saliency + 0.3 * s.aesthetic;
}

bool isUsable(const FrameScores& s) {
    // Washed out means bright (mean luma above 0.72) yet poorly exposed (exposure below 0.3).
    const bool washedOut = s.lumaMean > 0.72 && s.exposure < 0.3;
    return !washedOut && s.transitionPenalty <= 0.5;
}

bool isPicked(const std::vector<Uuid>& picked, const Uuid& id) {
    return std::find(picked.begin(), picked.end(), id) != picked.end();
}

template <class Key>
std::optional<CandidateFrame> bestFrame(const std::vector<CandidateFrame>& pool, Key key) {
    std::optional<CandidateFrame> best;
    double bestKey = 0.0;
    for (const auto& frame : pool) {
        const double k = key(frame);
        if (!best || k > bestKey) {
            best = frame;
            bestKey = k;
        }
    }
    return best;
}

std::vector<CandidateFrame> inRankingOrder(std::vector<CandidateFrame> pool) {
    std::stable_sort(pool.begin(), pool.end(), [](const CandidateFrame& a, const CandidateFrame& b) {
        // Highest ranking score first; ties keep pool order.
        return rankingScore(a) > rankingScore(b);
    });
    return pool;
}

// Whole second of a time as its "mm:ss" label shows it.
long long labelSecond(double time) {
    // Rounds to the nearest second and clamps negatives to 0: 12.4 gives 12 and 12.6 gives 13.
    return static_cast<long long>(std::max(std::round(time), 0.0));
}

// Stills in the same duplicate group need 1.25 s between them, while stills in different groups
// always count as spaced. Otherwise they need 0.45 s and, when under 1 s apart, different label
// seconds: 10.4 and 11.0 pass (labels 10 and 11), while 10.6 and 11.2 fail (both 11).
bool keepsSpacing(const CandidateFrame& c, const CandidateFrame& p) {
    const double gap = std::abs(c.timestamp - p.timestamp);
    if (c.duplicateGroup && p.duplicateGroup) {
        if (*c.duplicateGroup == *p.duplicateGroup)
            return !(gap < 1.25);
        return true;
    }
    if (gap < 0.45)
        return false;
    return !(gap < 1.0 && labelSecond(c.timestamp) == labelSecond(p.timestamp));
}

} // namespace

std::vector<std::size_t> timeOrder(const std::vector<CandidateFrame>& frames) {
    std::vector<std::size_t> order(frames.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return frames[a].timestamp < frames[b].timestamp; });
    return order;
}

std::vector<CandidateFrame> qualifiedFrames(const std::vector<CandidateFrame>& frames) {
    std::vector<CandidateFrame> pool;
    std::copy_if(frames.begin(), frames.end(), std::back_inserter(pool), passesQuality);
    return pool;
}

std::vector<CandidateFrame> unpickedFrames(const std::vector<CandidateFrame>& pool,
                                           const std::vector<Uuid>& picked) {
    std::vector<CandidateFrame> rest;
    std::copy_if(pool.begin(), pool.end(), std::back_inserter(rest),
                 [&](const CandidateFrame& frame) { return !isPicked(picked, frame.id); });
    return rest;
}

std::optional<CandidateFrame> bestMomentFrame(const std::vector<CandidateFrame>& pool) {
    return bestFrame(pool, [](const CandidateFrame& frame) { return momentScore(frame); });
}

std::optional<CandidateFrame> bestFaceFrame(const std::vector<CandidateFrame>& pool) {
    return bestFrame(pool, [](const CandidateFrame& frame) {
        return hasOpenEyedFace(frame.scores) ? frame.scores.faceQuality : -1.0;
    });
}

std::optional<CandidateFrame> bestWideFrame(const std::vector<CandidateFrame>& pool) {
    return bestFrame(pool, [](const CandidateFrame& frame) { return wideKey(frame.scores); });
}

void fillSpacedPicks(const std::vector<CandidateFrame>& pool, std::vector<Uuid>& picked, int limit,
                     const std::unordered_map<Uuid, CandidateFrame>& byID) {
    // The limit is checked before each candidate; a candidate must be spaced from every pick so
    // far, and picks missing from byID do not block it.
    for (const auto& candidate : inRankingOrder(unpickedFrames(pool, picked))) {
        if (static_cast<int>(picked.size()) >= limit)
            return;
        const bool spaced = std::all_of(picked.begin(), picked.end(), [&](const Uuid& id) {
            const auto found = byID.find(id);
            return found == byID.end() || keepsSpacing(candidate, found->second);
        });
        if (spaced)
            picked.push_back(candidate.id);
    }
}

std::vector<Uuid> pickHeroIDs(const std::vector<CandidateFrame>& frames, int count) {
    std::vector<Uuid> picked;
    if (count < 1 || frames.empty())
        return picked;

    std::unordered_map<Uuid, CandidateFrame> byID;
    for (const auto& frame : frames)
        byID.emplace(frame.id, frame);

    std::vector<CandidateFrame> selectedPool;
    std::vector<CandidateFrame> usablePool;
    for (const auto& frame : frames) {
        if (frame.isSelected && passesQuality(frame))
            selectedPool.push_back(frame);
        if (isUsable(frame.scores))
            usablePool.push_back(frame);
    }
    const std::vector<CandidateFrame> qualityPool = qualifiedFrames(frames);
    const auto full = [&] { return static_cast<int>(picked.size()) >= count; };

    if (const auto moment = bestMomentFrame(qualityPool); moment && momentScore(*moment) >= 0.0)
        picked.push_back(moment->id);
    if (!full())
        if (const auto face = bestFaceFrame(unpickedFrames(qualityPool, picked));
            face && hasOpenEyedFace(face->scores))
            picked.push_back(face->id);
    if (!full())
        if (const auto wide = bestWideFrame(unpickedFrames(qualityPool, picked));
            wide && wideKey(wide->scores) >= 0.0)
            picked.push_back(wide->id);

    // The pools are drawn on in this order, so selected frames fill places before frames that
    // merely pass quality or are usable.
    fillSpacedPicks(selectedPool, picked, count, byID);
    fillSpacedPicks(qualityPool, picked, count, byID);
    fillSpacedPicks(usablePool, picked, count, byID);

    // This last pass ignores spacing and takes any usable frames still unpicked, in ranking order.
    for (const auto& frame : inRankingOrder(unpickedFrames(usablePool, picked))) {
        if (full())
            break;
        picked.push_back(frame.id);
    }
    if (static_cast<int>(picked.size()) > count)
        picked.resize(static_cast<std::size_t>(count));
    return picked;
}

std::vector<CandidateFrame> selectHeroFrames(const std::vector<CandidateFrame>& frames, int count) {
    std::vector<CandidateFrame> ranked = rankFrames(frames);
    // A negative count is treated as 0, which picks nothing.
    const std::vector<Uuid> ids = pickHeroIDs(ranked, std::max(count, 0));
    for (auto& frame : ranked)
        frame.isHero = frame.isSelected && isPicked(ids, frame.id);
    return ranked;
}

} // namespace quillmark
