#pragma once

// Puts the word segments of overlapping recognition chunks on one time line
// and groups words into lyric lines. Pure functions.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/Transcript.h"

namespace quillmark {

// The segments recognised in one chunk, timed from the chunk's start.
struct TranscriptChunkResult {
    double start = 0; // seconds into the audio file
    std::vector<TranscriptSegment> segments;

    bool operator==(const TranscriptChunkResult&) const = default;
};

// All chunks' segments in file time, ordered by start, with the words that two
// neighbouring chunks both heard kept once.
std::vector<TranscriptSegment> mergeTranscriptPasses(const std::vector<TranscriptChunkResult>& chunks,
                                                     double overlap);

// Words joined into lines: a line ends where the silence before the next word
// exceeds `maximumGap` or the line would last longer than `maximumSpan`.
std::vector<TranscriptSegment> groupTranscriptLines(const std::vector<TranscriptSegment>& segments,
                                                    double maximumGap, double maximumSpan);

// The words of two or more characters of a text, lower-cased and without
// accents, split at everything that is not a letter, mark or digit.
std::set<std::string> foldedWords(std::string_view text);

} // namespace quillmark
