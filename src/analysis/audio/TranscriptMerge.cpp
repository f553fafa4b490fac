/*
 * Places recognition chunks on the file's time line and shapes words into lines.
 * mergeTranscriptPasses shifts each chunk's segments by the chunk's start and sorts them. A
 * segment is folded into the last kept one when their times overlap enough and their word sets,
 * taken from foldedWords, mostly agree. groupTranscriptLines packs time-ordered words into lines
 * bounded by a gap and a span, averaging their confidence.
 */
#include "analysis/audio/TranscriptMerge.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Text.h"
#include "platform/foundation/UnicodeText.h"

namespace quillmark {

namespace {

double endOf(const TranscriptSegment& segment) {
    return segment.start + segment.duration;
}

void sortByStart(std::vector<TranscriptSegment>& segments) {
    // The sort is stable, so segments with equal starts keep their chunk order.
    std::stable_sort(
        segments.begin(), segments.end(),
        [](const TranscriptSegment& a, const TranscriptSegment& b) { return a.start < b.start; });
}

// Intersection over union of the two word sets, at least one half.
bool shareMostWords(const std::string& a, const std::string& b) {
    const auto left = foldedWords(a);
    const auto right = foldedWords(b);
    if (left.empty() || right.empty())
        return false;
    std::size_t common = 0;
    for (const auto& word : left)
        common += right.count(word);
    const std::size_t either = left.size() + right.size() - common;
    // Example: three words each and two in common give a union of 4 and a ratio of 0.5, which
    // counts as shared.
    return static_cast<double>(common) / static_cast<double>(either) >= 0.5;
}

} // namespace

std::set<std::string> foldedWords(std::string_view text) {
    // Every scalar that is not a letter, mark or digit becomes a space, so "don't" splits into
    // "don" and "t", and the single-character "t" is then dropped.
    std::u32string scalars = unicodeScalars(foldedCaseAndDiacritics(lowercased(text)));
    for (auto& scalar : scalars)
        if (!isLetterMarkOrNumber(scalar))
            scalar = U' ';
    std::set<std::string> words;
    for (auto& word : splitOnWhitespace(utf8Text(scalars)))
        if (graphemeCount(word) >= 2)
            words.insert(std::move(word));
    return words;
}

std::vector<TranscriptSegment> mergeTranscriptPasses(const std::vector<TranscriptChunkResult>& chunks,
                                                     double overlap) {
    std::vector<TranscriptSegment> all;
    for (const auto& chunk : chunks) {
        for (const auto& segment : chunk.segments) {
            auto text = trimmed(segment.text);
            // Blank segments are dropped before the merge, so they can never replace a real one.
            if (text.empty())
                continue;
            TranscriptSegment placed = segment;
            placed.start = chunk.start + segment.start;
            placed.text = std::move(text);
            all.push_back(std::move(placed));
        }
    }
    sortByStart(all);

    // Example: an overlap of 2 s gives a threshold of 0.35 s, and an overlap of 0.5 s gives 0.175
    // s.
    const double threshold = std::min(0.35 * overlap, 0.35);
    std::vector<TranscriptSegment> merged;
    for (auto& segment : all) {
        if (merged.empty()) {
            merged.push_back(std::move(segment));
            continue;
        }
        TranscriptSegment& last = merged.back();
        // shared is negative when the two do not meet; only the last kept segment is compared, so
        // a repeat with another segment between them survives.
        const double shared = std::min(endOf(last), endOf(segment)) - std::max(last.start, segment.start);
        const bool duplicate = shared >= threshold && shareMostWords(last.text, segment.text);
        if (!duplicate) {
            merged.push_back(std::move(segment));
            continue;
        }
        // The earlier segment stays only when it is at least as confident and at least as long;
        // otherwise the newcomer takes its place, id and times included.
        const bool keepLast =
            last.confidence >= segment.confidence && graphemeCount(last.text) >= graphemeCount(segment.text);
        if (!keepLast)
            last = std::move(segment);
    }
    return merged;
}

std::vector<TranscriptSegment> groupTranscriptLines(const std::vector<TranscriptSegment>& segments,
                                                    double maximumGap, double maximumSpan) {
    std::vector<TranscriptSegment> words;
    for (const auto& segment : segments) {
        auto text = trimmed(segment.text);
        if (text.empty())
            continue;
        TranscriptSegment word = segment;
        word.text = std::move(text);
        // Each word lasts at least 0.08 s, and a NaN duration also becomes 0.08, so the gap and
        // span tests below compare real numbers.
        word.duration = std::isnan(segment.duration) ? 0.08 : std::max(segment.duration, 0.08);
        words.push_back(std::move(word));
    }
    sortByStart(words);

    std::vector<TranscriptSegment> lines;
    std::vector<TranscriptSegment> line;
    auto close = [&] {
        if (line.empty())
            return;
        TranscriptSegment joined;
        // Each line gets a fresh random id, so line ids differ from run to run.
        joined.id = Uuid::random();
        joined.start = line.front().start;
        const double end = std::max(endOf(line.back()), joined.start);
        joined.duration = end - joined.start;
        std::vector<std::string> texts;
        double confidence = 0;
        for (const auto& word : line) {
            texts.push_back(word.text);
            confidence += word.confidence;
        }
        joined.text = quillmark::joined(texts, " ");
        joined.confidence = confidence / static_cast<double>(line.size());
        lines.push_back(std::move(joined));
        line.clear();
    };
    for (auto& word : words) {
        // Example: with maximumGap 0.6, a word ending at 10.0 s followed by one starting at 10.7 s
        // starts a new line.
        if (!line.empty() &&
            (word.start - endOf(line.back()) > maximumGap || endOf(word) - line.front().start > maximumSpan))
            close();
        line.push_back(std::move(word));
    }
    // Flushes the line still being built after the last word.
    close();
    return lines;
}

} // namespace quillmark
