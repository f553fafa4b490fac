/*
 * Turns the stem tool's printed output into a VocalStemSplitterError. A missing tool or missing
 * model is recognised by matching the lowercased text. Anything else becomes processDied, carrying
 * the last meaningful output line, shortened, as its detail.
 */
#include "analysis/audio/VocalStemSplitterRun.h"

#include "platform/foundation/Text.h"
#include "platform/foundation/UnicodeText.h"

namespace quillmark::VocalStemSplitter {

namespace {

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// Splits on any Unicode line break and drops empty runs, then trims each piece. Trimming can leave
// a piece empty, and lastMeaningfulLine skips those.
std::vector<std::string> linePieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::u32string current;
    for (char32_t scalar : unicodeScalars(text)) {
        if (isLineBreakScalar(scalar)) {
            if (!current.empty())
                pieces.push_back(utf8Text(current));
            current.clear();
        } else {
            current.push_back(scalar);
        }
    }
    if (!current.empty())
        pieces.push_back(utf8Text(current));
    for (std::string& piece : pieces)
        piece = trimmed(piece);
    return pieces;
}

} // namespace

std::string lastMeaningfulLine(const std::string& text) {
    const std::vector<std::string> pieces = linePieces(text);
    // Walks backwards from the end, skipping Python traceback headers, "File \"" frame lines and
    // caret markers, so the detail is the error text itself.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        const std::string& piece = *it;
        if (piece.empty() || piece.starts_with("Traceback") || piece.starts_with("File \"") ||
            piece.starts_with("^"))
            continue;
        // Collapses whitespace runs to single spaces. A line over 140 graphemes becomes its first
        // 137 plus "...", which is exactly 140.
        const std::string line = joined(splitOnWhitespace(piece), " ");
        if (graphemeCount(line) <= 140)
            return line;
        return graphemePrefix(line, 137) + "...";
    }
    // Empty when every line was skipped, so processDied shows its bare sentence.
    return {};
}

VocalStemSplitterError failureFromOutput(const std::string& output) {
    // The checks run in order on a lowercased copy, and the first one that matches decides the
    // case.
    const std::string lower = lowercased(output);
    if (contains(lower, "no module named") && contains(lower, "demucs"))
        return VocalStemSplitterError::missingTool();
    if (contains(lower, "modelloadingerror") || contains(lower, "could not find a pre-trained") ||
        contains(lower, "could not find pre-trained"))
        return VocalStemSplitterError::missingModel();
    // A hub message counts as a missing model only together with not-found, 404 or offline
    // wording.
    if (contains(lower, "huggingface") &&
        (contains(lower, "not found") || contains(lower, "404") || contains(lower, "offline")))
        return VocalStemSplitterError::missingModel();
    return VocalStemSplitterError::processDied(lastMeaningfulLine(output), output);
}

} // namespace quillmark::VocalStemSplitter
