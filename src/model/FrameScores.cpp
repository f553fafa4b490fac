/*
 * Turns a still's measured scores into the project's verdicts: a weighted overall score held to
 * 0...1, the black, washed-out and below-quality tests, and the texts shown with a still. The
 * tests feed the texts in a fixed order, so a still that fails several shows only the first
 * failure. warningText and reasonText share that order, but only reasonText reports closed eyes.
 * summaryLine prefers the expression label from showsSmile and falls back to reasonText. When
 * eyesOpen or lumaMean is absent, the JSON reading uses the member defaults.
 */
#include "model/FrameScores.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/foundation/Text.h"
#include "platform/foundation/UnicodeText.h"

namespace quillmark {

namespace {

// A clear face whose eyes are shut.
bool hasClosedEyes(const FrameScores& scores) {
    // Written as !(eyesOpen >= 0.35) so that a NaN eyesOpen counts as shut; a NaN faceQuality
    // fails the first test and gives false.
    return scores.faceQuality >= 0.55 && !(scores.eyesOpen >= 0.35);
}

// Maximal runs of letters of any script (a combining mark belongs to the
// letter before it).
std::vector<std::string> letterWords(std::string_view text) {
    std::vector<std::string> words;
    std::u32string word;
    for (const char32_t c : unicodeScalars(text)) {
        // A mark with no letter before it is skipped like any other non-letter. Any other scalar
        // ends the word, so "self-portrait" yields "self" and "portrait".
        if (isLetterScalar(c) || (!word.empty() && isMarkScalar(c))) {
            word.push_back(c);
        } else if (!word.empty()) {
            words.push_back(utf8Text(word));
            word.clear();
        }
    }
    // Flushes a word that runs to the end of the text.
    if (!word.empty())
        words.push_back(utf8Text(word));
    return words;
}

} // namespace

double FrameScores::overall() const {
    // The positive weights sum to 1.00, so all measures at 1 with no penalties give exactly 1.
    // Each penalty and the closed-eyes deduction can only lower the score.
    double s = 0.22 * sharpness + 0.14 * exposure + 0.20 * faceQuality + 0.12 * saliency + 0.06 * motion +
               0.26 * aesthetic - 0.20 * duplicatePenalty - 0.30 * transitionPenalty;
    if (hasClosedEyes(*this))
        s -= 0.22;
    // A NaN from any input and a negative sum both give 0; the min caps anything above 1.
    if (std::isnan(s) || s < 0.0)
        return 0.0;
    return std::min(s, 1.0);
}

bool FrameScores::isBlackFrame() const {
    // Below 0.08 luma is black on its own. Between 0.08 and 0.14 the still must also be soft and
    // plain: luma 0.10, sharpness 0.1 and aesthetic 0.3 is black, but with sharpness 0.25 it is
    // not.
    return lumaMean < 0.08 || (lumaMean < 0.14 && sharpness < 0.2 && aesthetic < 0.35);
}

bool FrameScores::isWashedOut() const {
    // A transition penalty above 0.62 counts as washed out whatever the brightness.
    return (lumaMean > 0.72 && exposure < 0.3) || transitionPenalty > 0.62;
}

bool FrameScores::isBelowQuality() const {
    // The separate 0.5 test catches transition penalties in (0.5, 0.62] that isWashedOut lets
    // through; a duplicate penalty never fails quality.
    return isBlackFrame() || isWashedOut() || transitionPenalty > 0.5 || hasClosedEyes(*this);
}

std::optional<std::string> FrameScores::warningText() const {
    if (isBlackFrame())
        return "Black frame";
    if (isWashedOut())
        return "Washed out or flash frame";
    if (transitionPenalty > 0.5)
        return "Possible transition frame";
    // A duplicate penalty above 0.5 warns here even though isBelowQuality ignores it.
    if (duplicatePenalty > 0.5)
        return "Similar to a stronger selection";
    return std::nullopt;
}

std::string FrameScores::reasonText() const {
    if (isBlackFrame())
        return "Black frame";
    if (isWashedOut())
        return "Washed out or flash frame";
    if (hasClosedEyes(*this))
        return "Eyes closed";
    if (transitionPenalty > 0.5)
        return "Possible transition frame";
    if (duplicatePenalty > 0.5)
        return "Similar to a stronger selection";
    // A still without a clear face, or with a NaN face quality, is called an establishing view
    // before any strength is weighed.
    if (!(faceQuality >= 0.55))
        return "Establishing view";

    // Exposure and face join the list only past their own gates. For example, sharpness 0.8,
    // saliency 0.5, aesthetic 0.8, exposure 0.7 and face 0.6 with open eyes sort to sharp,
    // cinematic, well exposed, strong face, good composition, which gives "Selected for sharp and
    // cinematic".
    std::vector<std::pair<std::string, double>> strengths{
        {"sharp", sharpness}, {"good composition", saliency}, {"cinematic", aesthetic}};
    if (exposure >= 0.68)
        strengths.emplace_back("well exposed", exposure);
    if (eyesOpen >= 0.35)
        strengths.emplace_back("strong face", faceQuality);
    // Entries under 0.45, or NaN, are dropped. The stable sort then keeps list order among ties,
    // so equal scores favour sharp over composition over cinematic.
    std::erase_if(strengths, [](const auto& entry) { return !(entry.second >= 0.45); });
    std::stable_sort(strengths.begin(), strengths.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (strengths.empty())
        return "Selected still";
    std::vector<std::string> names;
    for (std::size_t i = 0; i < strengths.size() && i < 2; ++i)
        names.push_back(strengths[i].first);
    return "Selected for " + joined(names, " and ");
}

std::string FrameScores::summaryLine() const {
    // Called with no tags, so only a measured smile lift can produce a label here.
    const auto label = showsSmile({});
    if (!label)
        return reasonText();
    const auto warning = warningText();
    // Once a label exists reasonText is not consulted, so closed eyes or an establishing view go
    // unmentioned and only a warning is appended.
    return warning ? *label + " · " + *warning : *label;
}

std::optional<std::string> FrameScores::showsSmile(const std::vector<std::string>& tags) const {
    const bool clearFace = faceQuality >= 0.55;
    // A measured lift outranks the face test. 0.07 or more is joyful even without a clear face.
    // From 0.05 up to 0.07 it is joyful only with a laugh tag. Below 0.05 only a clear face with a
    // portrait tag gives a label, and a NaN lift gives none.
    if (smileLift) {
        const double lift = *smileLift;
        if (lift >= 0.07)
            return "Joyful expression";
        if (lift >= 0.05)
            return tagsHaveWord(tags, ExpressionWords::laugh) ? "Joyful expression" : "Smile";
        if (lift < 0.05 && clearFace && tagsHaveWord(tags, ExpressionWords::portrait))
            return "Portrait";
        return std::nullopt;
    }
    // Without a lift measure the tags decide, laugh before smile before portrait, and only on a
    // clear face.
    if (!clearFace)
        return std::nullopt;
    if (tagsHaveWord(tags, ExpressionWords::laugh))
        return "Joyful expression";
    if (tagsHaveWord(tags, ExpressionWords::smile))
        return "Smile";
    if (tagsHaveWord(tags, ExpressionWords::portrait))
        return "Portrait";
    return std::nullopt;
}

FrameScores FrameScores::rescoringDarkFrame(double luma, double newSharpness, double newAesthetic) const {
    const bool finite = std::isfinite(luma) && std::isfinite(newSharpness) && std::isfinite(newAesthetic);
    // Below luma 0.08 the still would stay black by the first test anyway, so it and any
    // non-finite measure leave the record unchanged.
    if (!isBlackFrame() || !finite || !(luma >= 0.08))
        return *this;
    FrameScores result = *this;
    // At 0.14 or brighter the new luma alone lifts the still out of black, so the old sharpness
    // and aesthetic stay.
    if (luma >= 0.14) {
        result.lumaMean = luma;
        return result;
    }
    // Between 0.08 and 0.14 the new measures replace the old only when both old ones were low. For
    // example, old 0.1 and 0.2 with new 0.3 and 0.2 give sharpness 0.3, which clears 0.2, so the
    // result is no longer black.
    const bool oldBothLow = sharpness < 0.2 && aesthetic < 0.35;
    const double candidateSharpness = oldBothLow ? newSharpness : sharpness;
    const double candidateAesthetic = oldBothLow ? newAesthetic : aesthetic;
    // If both candidates still fail their bars, nothing changes, not even the luma.
    if (candidateSharpness < 0.2 && candidateAesthetic < 0.35)
        return *this;
    result.sharpness = candidateSharpness;
    result.aesthetic = candidateAesthetic;
    result.lumaMean = luma;
    return result;
}

void to_json(Json& json, const FrameScores& scores) {
    json = Json{
        {"sharpness", scores.sharpness},
        {"exposure", scores.exposure},
        {"faceQuality", scores.faceQuality},
        {"saliency", scores.saliency},
        {"motion", scores.motion},
        {"aesthetic", scores.aesthetic},
        {"duplicatePenalty", scores.duplicatePenalty},
        {"transitionPenalty", scores.transitionPenalty},
        {"eyesOpen", scores.eyesOpen},
        {"lumaMean", scores.lumaMean},
    };
    putOptional(json, "smileLift", scores.smileLift);
}

void from_json(const Json& json, FrameScores& scores) {
    // Fills a fresh value and assigns only at the end, so if a required read throws, `scores`
    // keeps its old contents.
    FrameScores read;
    read.sharpness = required<double>(json, "sharpness");
    read.exposure = required<double>(json, "exposure");
    read.faceQuality = required<double>(json, "faceQuality");
    read.saliency = required<double>(json, "saliency");
    read.motion = required<double>(json, "motion");
    read.aesthetic = required<double>(json, "aesthetic");
    read.duplicatePenalty = required<double>(json, "duplicatePenalty");
    read.transitionPenalty = required<double>(json, "transitionPenalty");
    read.eyesOpen = valueOr<double>(json, "eyesOpen", 1.0);
    read.lumaMean = valueOr<double>(json, "lumaMean", 0.48);
    read.smileLift = optional<double>(json, "smileLift");
    scores = std::move(read);
}

bool tagsHaveWord(const std::vector<std::string>& tags, std::span<const std::string_view> words) {
    for (const std::string& tag : tags) {
        // Tags are lower-cased before splitting, so "Laughing!" yields "laughing" and matches the
        // lower-case word sets.
        const std::string lower = lowercased(tag);
        for (const std::string& word : letterWords(lower))
            if (std::find(words.begin(), words.end(), word) != words.end())
                return true;
    }
    return false;
}

} // namespace quillmark
