/*
 * Derives descriptive words for a still from its scene tags and picture measures, and holds the
 * fixed word and color tables. toneWords adds at most one word each for brightness, warmth and
 * contrast, then a mood from moodWord. The mood comes from the scene tags first and from the
 * measures only when no tag word matches. Each table is a function-local static, built on its
 * first call and shared after that.
 */
#include "model/ColorTags.h"

#include <algorithm>

#include "platform/foundation/Text.h"

namespace quillmark::ColorTags {

namespace {

bool mentionsAny(const std::string& text, const std::vector<std::string>& words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& word) { return text.find(word) != std::string::npos; });
}

std::string moodWord(const std::vector<std::string>& sceneTags, double brightness, double contrast) {
    // A plain substring test: "dance" also counts inside "dancer", "sky" inside "skyline".
    const std::string sceneText = lowercased(joined(sceneTags, " "));
    // The lively words are tested first, so tags that name both kinds give "lively".
    if (mentionsAny(sceneText, livelyWords()))
        return "lively";
    if (mentionsAny(sceneText, calmWords()))
        return "calm";
    // With no tag word, contrast 0.1 at brightness 0.5 gives "calm", contrast 0.5 at brightness
    // 0.6 gives "lively", and contrast 0.3 gives no mood at all.
    if (contrast <= 0.18 && brightness < 0.82)
        return "calm";
    if (contrast >= 0.45 && brightness >= 0.58)
        return "lively";
    return {};
}

} // namespace

const std::vector<NamedColor>& namedColors() {
    // Each row is a name with three components in 0...1.
    static const std::vector<NamedColor> rows{
        {"black", 0.05, 0.05, 0.05},  {"white", 0.96, 0.96, 0.96}, {"gray", 0.5, 0.5, 0.5},
        {"red", 0.78, 0.12, 0.14},    {"orange", 0.9, 0.45, 0.12}, {"gold", 0.85, 0.68, 0.22},
        {"yellow", 0.93, 0.84, 0.18}, {"green", 0.18, 0.55, 0.24}, {"teal", 0.12, 0.5, 0.52},
        {"blue", 0.18, 0.38, 0.82},   {"navy", 0.08, 0.14, 0.35},  {"purple", 0.48, 0.22, 0.64},
        {"pink", 0.88, 0.35, 0.55},   {"blush", 0.93, 0.72, 0.74}, {"brown", 0.42, 0.26, 0.16},
        {"beige", 0.82, 0.74, 0.6},
    };
    return rows;
}

const std::vector<std::string>& livelyWords() {
    static const std::vector<std::string> words{"concert", "dance",    "dancing",     "crowd",
                                                "party",   "sport",    "sports",      "performance",
                                                "stage",   "festival", "celebration", "parade"};
    return words;
}

const std::vector<std::string>& calmWords() {
    static const std::vector<std::string> words{"nature", "landscape", "sky",    "sunset",  "water",
                                                "ocean",  "beach",     "forest", "flower",  "mountain",
                                                "cloud",  "lake",      "garden", "portrait"};
    return words;
}

std::vector<std::string> toneWords(const std::vector<std::string>& sceneTags, double brightness,
                                   double warmth, double contrast) {
    std::vector<std::string> words;
    // Each measure has a dead band with no word: brightness between 0.36 and 0.58, and warmth
    // between 0.42 and 0.58. For example, brightness 0.58 gives "bright" and 0.4 gives nothing.
    if (brightness >= 0.58)
        words.emplace_back("bright");
    else if (brightness <= 0.36)
        words.emplace_back("dark");
    if (warmth >= 0.58)
        words.emplace_back("warm");
    else if (warmth <= 0.42)
        words.emplace_back("cool");
    if (contrast >= 0.45)
        words.emplace_back("high contrast");
    else if (contrast <= 0.18)
        words.emplace_back("soft");
    // The mood goes last and can echo the contrast word: contrast 0.1 at brightness 0.5 yields
    // "soft" followed by "calm".
    if (std::string mood = moodWord(sceneTags, brightness, contrast); !mood.empty())
        words.push_back(std::move(mood));
    return words;
}

} // namespace quillmark::ColorTags
