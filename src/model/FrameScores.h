#pragma once

// The measured scores of one still and what the project reads from them:
// the overall score, the quality tests and the texts shown with a still.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/JsonCoding.h"

namespace quillmark {

struct FrameScores {
    double sharpness = 0.0;
    double exposure = 0.0;
    double faceQuality = 0.0; // 0 when the still has no face
    double saliency = 0.0;    // strength of a clear subject ("good composition")
    double motion = 0.0;
    double aesthetic = 0.0; // composition, contrast and look ("cinematic")
    double duplicatePenalty = 0.0;
    double transitionPenalty = 0.0;
    double eyesOpen = 1.0;
    double lumaMean = 0.48;
    std::optional<double> smileLift;

    bool operator==(const FrameScores&) const = default;

    // The project's still score in 0...1, used for ordering and display.
    double overall() const;

    bool isBlackFrame() const;
    // Washed out, or a flash or dissolve between shots.
    bool isWashedOut() const;
    bool isBelowQuality() const;

    std::optional<std::string> warningText() const;
    std::string reasonText() const;
    // The expression label, joined with the warning when there is one.
    std::string summaryLine() const;

    // The expression label of the still: "Joyful expression", "Smile",
    // "Portrait" or none, from the smile measure, the face and the tags.
    std::optional<std::string> showsSmile(const std::vector<std::string>& tags) const;

    // These scores after the still was measured again from a better picture:
    // only a black frame that now reads bright enough changes.
    FrameScores rescoringDarkFrame(double luma, double sharpness, double aesthetic) const;
};

void to_json(Json& json, const FrameScores& scores);
void from_json(const Json& json, FrameScores& scores);

// Word sets the expression label looks for in a still's tags.
namespace ExpressionWords {
inline constexpr std::array<std::string_view, 3> laugh{"laughing", "laughter", "laugh"};
inline constexpr std::array<std::string_view, 2> smile{"smile", "smiling"};
inline constexpr std::array<std::string_view, 1> portrait{"portrait"};
} // namespace ExpressionWords

// True when a whole word of some tag is in `words`. Tags are lower-cased and
// cut into maximal runs of letters, so "self-portrait" holds "portrait" and
// "smiles" does not hold "smile".
bool tagsHaveWord(const std::vector<std::string>& tags, std::span<const std::string_view> words);

} // namespace quillmark
