/*
 * Cleans transcript lines. cleanCaptionLine collapses white space and drops three kinds of line:
 * lines holding a junk phrase, short lines with either of two profanities, and a single word of
 * one or two graphemes. It then folds repeats through collapseRepeatedWords, which compares words
 * without regard to case.
 */
#include "social/CaptionLine.h"

#include <utility>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/foundation/UnicodeText.h"

namespace quillmark {

namespace {

bool sameWord(const std::string& a, const std::string& b) {
    return lowercased(a) == lowercased(b);
}

} // namespace

std::string cleanCaptionLine(std::string_view line) {
    const std::vector<std::string> words = splitOnWhitespace(line);
    const std::string text = joined(words, " ");
    if (text.empty())
        return {};

    // Curly quotes are straightened only for matching; the line keeps its own.
    std::string matching = lowercased(text);
    // Both curly single quotes become straight ones, so "it’s real bitches" matches its listed
    // phrase.
    matching = replacedAll(matching, "\u2019", "'");
    matching = replacedAll(matching, "\u2018", "'");

    for (std::string_view phrase : captionJunkPhrases)
        if (matching.find(phrase) != std::string::npos)
            return {};

    // The profanity check covers only lines of four words or fewer; a longer line containing them
    // is kept.
    if (words.size() <= 4) {
        if (matching.find("bitch") != std::string::npos || matching.find("shit") != std::string::npos)
            return {};
        // A lone word of one or two graphemes such as "oh" is dropped, while "ohh" is kept.
        if (words.size() == 1 && graphemeCount(words.front()) <= 2)
            return {};
    }
    return collapseRepeatedWords(text);
}

std::string collapseRepeatedWords(std::string_view line) {
    std::vector<std::string> kept;
    for (auto& word : splitOnWhitespace(line))
        if (kept.empty() || !sameWord(kept.back(), word))
            kept.push_back(std::move(word));
    // Runs are folded before the halves are compared: "la di la di" becomes "la di", and "go go
    // go" already became "go".
    if (kept.size() >= 4 && kept.size() % 2 == 0) {
        const std::size_t half = kept.size() / 2;
        bool halvesEqual = true;
        for (std::size_t i = 0; i < half && halvesEqual; ++i)
            halvesEqual = sameWord(kept[i], kept[half + i]);
        if (halvesEqual)
            kept.resize(half);
    }
    return joined(kept, " ");
}

} // namespace quillmark
