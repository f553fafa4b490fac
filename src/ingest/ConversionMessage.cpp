/*
 * Builds the user-facing sentence for a failed picture conversion, adding an optional detail that
 * is flattened to one line, trimmed and capped by grapheme count.
 */
#include "ingest/ConversionMessage.h"

#include <algorithm>

#include "platform/foundation/Text.h"
#include "platform/foundation/UnicodeText.h"

namespace quillmark::MatroskaAccess {

namespace {
constexpr std::size_t maxDetailCharacters = 160;
}

std::string conversionMessage(std::optional<std::string_view> detail) {
    const std::string sentence(conversionFailureSentence);
    if (!detail)
        return sentence;
    std::string oneLine(*detail);
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    std::string text = trimmed(oneLine);
    // An empty detail, or one that already repeats the sentence, yields just the sentence, so it
    // is never doubled.
    if (text.empty() || text.starts_with(sentence))
        return sentence;
    if (graphemeCount(text) > maxDetailCharacters)
        text = graphemePrefix(text, maxDetailCharacters);
    return sentence + " " + text;
}

} // namespace quillmark::MatroskaAccess
