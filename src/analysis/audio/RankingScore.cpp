/*
 * Adds a timeline bonus to a still's overall score so stills can be ordered for the hero picks.
 */
#include "analysis/audio/RankingScore.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

double rankingScore(const CandidateFrame& frame) {
    const bool hasLyric = !frame.lyric.empty();
    double bonus = frame.audioEnergy >= 0.55 ? (hasLyric ? 0.12 : 0.05) : (hasLyric ? 0.07 : 0.0);
    if (frame.visualAction == VisualAction::performance || frame.visualAction == VisualAction::faceCloseup)
        bonus += 0.03;
    const double sum = frame.scores.overall() + bonus;
    // std::min would pass a NaN through, so a NaN sum is caught first and ranks at the 1.2
    // ceiling.
    return std::isnan(sum) ? 1.2 : std::min(sum, 1.2);
}

} // namespace quillmark
