#pragma once

// Which sampled stills of a project stay selected: the quality rule, the
// moment strength of a still, and the folding of near-duplicate moments.
// Also the grab-level score that chooses between two grabs of one moment.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/CandidateFrame.h"
#include "model/FrameScores.h"

namespace quillmark {

// Tag words that mark a still as a moment worth a hero pick.
inline constexpr std::array<std::string_view, 11> momentTagWords{
    "people", "person", "bride",    "groom", "wedding", "ceremony",
    "kiss",   "dance",  "portrait", "smile", "couple",
};

// The score of one grab: sharpness, faces, saliency and look, less the
// transition penalty, plus open eyes on a face; a washed-out picture or a
// strong transition loses 1. Not clamped.
double total(const FrameScores& scores);

// How strong a moment a still shows: a quarter of its overall score plus
// bonuses for open-eyed faces, smiles, named people, lyrics, loud audio and
// moment tags; less 0.12 for a still without face, people or lyric.
double momentScore(const CandidateFrame& frame);

// True when some tag, lower-cased, contains a moment word ("kissing",
// "wedding cake" and "groomsmen" count).
bool hasMomentTag(const std::vector<std::string>& tags);

// Not black, washed out, a transition or closed-eyed.
bool passesQuality(const CandidateFrame& frame);

// The frames in their order, each selected when it passes quality; of two
// selected stills 0.05...4.0 s apart with the same people and two shared tags
// only the stronger moment stays selected, the other gets a duplicate penalty
// of at least 0.72.
std::vector<CandidateFrame> rankFrames(std::vector<CandidateFrame> frames);

} // namespace quillmark
