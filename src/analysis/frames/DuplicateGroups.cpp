/*
 * Works in place on the stills of one analysis run. markDuplicates groups near-identical stills by
 * time gap and hash distance and penalises all but each group's best. assignShotIDs numbers shots
 * from the hash changes between neighbours in time order. applyHeroPicks runs the hero selection
 * and copies its results back by frame id. The last two functions filter plain lists without
 * touching AnalyzedFrame.
 */
#include "analysis/frames/DuplicateGroups.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <numeric>
#include <unordered_map>

#include "analysis/frames/HeroPicks.h"
#include "analysis/frames/MomentWindows.h"

namespace quillmark {

namespace {

bool areDuplicates(const AnalyzedFrame& a, const AnalyzedFrame& b) {
    const double gap = std::abs(a.frame.timestamp - b.frame.timestamp);
    // Written as !(gap < 1.25) so a NaN gap is also rejected.
    if (!(gap < 1.25))
        return false;
    const int differing = std::popcount(a.hash ^ b.hash);
    // For example, stills 0.3 s apart are allowed 16 differing bits, so 17 is not a match, while
    // at 0.05 s apart up to 24 bits would be.
    const int allowed = gap < 0.08 ? 24 : gap < 0.45 ? 16 : 10;
    return differing <= allowed;
}

} // namespace

void markDuplicates(std::vector<AnalyzedFrame>& frames) {
    std::int64_t counter = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Each frame joins the group of the first earlier frame in list order that it matches.
        // Chains merge: if frame 1 matches frame 0 and frame 2 matches only frame 1, all three end
        // up in group 0.
        for (std::size_t j = 0; j < i; ++j) {
            if (!areDuplicates(frames[i], frames[j]))
                continue;
            if (!frames[j].frame.duplicateGroup)
                frames[j].frame.duplicateGroup = counter++;
            frames[i].frame.duplicateGroup = frames[j].frame.duplicateGroup;
            break;
        }
    }

    // The ordered map gathers indices per group, each list in list order.
    std::map<std::int64_t, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].frame.duplicateGroup)
            groups[*frames[i].frame.duplicateGroup].push_back(i);
    for (const auto& [group, members] : groups) {
        std::size_t best = members.front();
        for (std::size_t member : members)
            if (frames[member].frame.scores.overall() > frames[best].frame.scores.overall())
                best = member;
        for (std::size_t member : members)
            if (member != best)
                frames[member].frame.scores.duplicatePenalty = duplicateGroupPenalty;
    }
}

void assignShotIDs(std::vector<AnalyzedFrame>& frames) {
    if (frames.empty())
        return;
    std::vector<std::size_t> order(frames.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A stable sort keeps list order among stills with equal timestamps.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return frames[a].frame.timestamp < frames[b].frame.timestamp;
    });
    std::vector<std::uint64_t> hashes;
    std::vector<double> cuts;
    for (std::size_t k = 0; k < order.size(); ++k) {
        hashes.push_back(frames[order[k]].hash);
        // The cut is the share of the 64 hash bits that differ from the previous still; the first
        // still's cut is 0. For example, 18 differing bits gives 0.28125.
        cuts.push_back(k == 0 ? 0.0 : std::popcount(hashes[k - 1] ^ hashes[k]) / 64.0);
    }
    const std::vector<int> shots = shotIDs(hashes, cuts);
    for (std::size_t k = 0; k < order.size(); ++k)
        frames[order[k]].shotID = shots[k];
}

void applyHeroPicks(std::vector<AnalyzedFrame>& frames, int count) {
    std::vector<CandidateFrame> plain;
    plain.reserve(frames.size());
    for (const auto& entry : frames)
        plain.push_back(entry.frame);
    std::unordered_map<Uuid, CandidateFrame> byID;
    for (auto& frame : selectHeroFrames(plain, count))
        byID.emplace(frame.id, std::move(frame));
    for (auto& entry : frames)
        if (const auto found = byID.find(entry.frame.id); found != byID.end())
            entry.frame = found->second;
}

std::vector<CandidateFrame> heroFrames(const std::vector<CandidateFrame>& frames) {
    std::vector<CandidateFrame> heroes;
    std::copy_if(frames.begin(), frames.end(), std::back_inserter(heroes),
                 [](const CandidateFrame& frame) { return frame.isHero; });
    return heroes;
}

// An empty existing list keeps every candidate. The test is strict, so a candidate exactly
// `distance` away is kept. For example, candidates {1, 5}, existing {4.5} and distance 1 keep only
// 1.
std::vector<double> timesAwayFrom(const std::vector<double>& candidates, const std::vector<double>& existing,
                                  double distance) {
    std::vector<double> kept;
    for (double t : candidates)
        if (std::none_of(existing.begin(), existing.end(),
                         [&](double e) { return std::abs(e - t) < distance; }))
            kept.push_back(t);
    return kept;
}

} // namespace quillmark
