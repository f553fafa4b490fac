#pragma once

// The fixed tables the still tagger reads: the mood word lists and the named
// colours that sampled pixels are matched against, and the tone words worked
// out from a picture's scene tags and light.

#include <string>
#include <vector>

namespace quillmark::ColorTags {

// One named colour; components are device RGB from 0 to 1.
struct NamedColor {
    std::string name;
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    bool operator==(const NamedColor&) const = default;
};

// Sixteen rows; their order matters, since at an equal distance the earlier
// row wins.
const std::vector<NamedColor>& namedColors();

// Scene words that make a picture "lively" or "calm".
const std::vector<std::string>& livelyWords();
const std::vector<std::string>& calmWords();

// The count a colour name starts from before it has been met.
inline constexpr int colorCountDefault = 0;

// Tone tags of a picture, in this order: "bright" or "dark", "warm" or "cool",
// "high contrast" or "soft", then at most one mood word ("lively" or "calm").
// Brightness, warmth and contrast run from 0 to 1.
std::vector<std::string> toneWords(const std::vector<std::string>& sceneTags, double brightness,
                                   double warmth, double contrast);

} // namespace quillmark::ColorTags
