#pragma once

// The hero stills of a frame list: three anchor picks (strongest moment, best
// face, best wide view), then stills in ranking order spaced apart in time,
// then, when still short, the best remaining usable stills.

#include <optional>
#include <unordered_map>
#include <vector>

#include "model/CandidateFrame.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

// Positions 0...n−1 of the list, stably sorted by timestamp.
std::vector<std::size_t> timeOrder(const std::vector<CandidateFrame>& frames);

// The frames that pass quality, in list order.
std::vector<CandidateFrame> qualifiedFrames(const std::vector<CandidateFrame>& frames);

// The pool without the frames whose id is already picked.
std::vector<CandidateFrame> unpickedFrames(const std::vector<CandidateFrame>& pool,
                                           const std::vector<Uuid>& picked);

// The frame with the highest key (the first among equal keys); none for an
// empty pool. Moment: momentScore. Face: faceQuality of an open-eyed face,
// else −1. Wide: 0.4 × saliency with a face, else saliency + 0.3 × aesthetic.
std::optional<CandidateFrame> bestMomentFrame(const std::vector<CandidateFrame>& pool);
std::optional<CandidateFrame> bestFaceFrame(const std::vector<CandidateFrame>& pool);
std::optional<CandidateFrame> bestWideFrame(const std::vector<CandidateFrame>& pool);

// Appends to `picked`, in ranking order, the pool's stills that keep their
// spacing from every still picked so far, until `limit` ids are picked.
void fillSpacedPicks(const std::vector<CandidateFrame>& pool, std::vector<Uuid>& picked, int limit,
                     const std::unordered_map<Uuid, CandidateFrame>& byID);

// At most `count` ids, in pick order, without repeats.
std::vector<Uuid> pickHeroIDs(const std::vector<CandidateFrame>& frames, int count);

// rankFrames of the list with isHero set on every picked frame that stays
// selected; all others false. A negative count counts as 0.
std::vector<CandidateFrame> selectHeroFrames(const std::vector<CandidateFrame>& frames, int count);

} // namespace quillmark
