// Corrections of the transcript made on the lyrics desk: a line's text, its
// timing, a new line, a deleted line and a shift of every line.

#include "model/QuillmarkProject.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

namespace {

// The shortest duration a retimed line may have. Shorter or NaN durations are raised to it.
constexpr double shortestLine = 0.2;    // seconds
constexpr double addedLineLength = 2.0; // seconds

// The returned pointer points into the vector, so any later push_back, erase or sort of the
// transcript invalidates it.
TranscriptSegment* findLine(std::vector<TranscriptSegment>& transcript, const Uuid& id) {
    const auto found = std::find_if(transcript.begin(), transcript.end(),
                                    [&](const TranscriptSegment& line) { return line.id == id; });
    return found == transcript.end() ? nullptr : &*found;
}

// At least `lowest`; a value that is not a number takes `lowest`.
double atLeast(double value, double lowest) {
    // The isnan check is needed because std::max(NaN, lowest) returns NaN, since every comparison
    // with NaN is false.
    return std::isnan(value) ? lowest : std::max(value, lowest);
}

void sortByStart(std::vector<TranscriptSegment>& transcript) {
    // A stable sort, so lines with equal starts keep their relative order.
    std::stable_sort(
        transcript.begin(), transcript.end(),
        [](const TranscriptSegment& a, const TranscriptSegment& b) { return a.start < b.start; });
}

} // namespace

bool QuillmarkProject::setLyricText(const Uuid& id, const std::string& text) {
    TranscriptSegment* line = findLine(transcript, id);
    if (line == nullptr)
        return false;
    line->text = text;
    return true;
}

bool QuillmarkProject::retimeLyricLine(const Uuid& id, double start, double duration) {
    TranscriptSegment* line = findLine(transcript, id);
    if (line == nullptr)
        return false;
    line->start = atLeast(start, 0);
    line->duration = atLeast(duration, shortestLine);
    // The transcript is kept in start order after each retime. `line` must not be used after this
    // sort.
    sortByStart(transcript);
    return true;
}

void QuillmarkProject::addLyricLine(double atSeconds) {
    TranscriptSegment line;
    line.start = atLeast(atSeconds, 0);
    line.duration = addedLineLength;
    line.confidence = 1.0;
    transcript.push_back(std::move(line));
    sortByStart(transcript);
    // A transcript that had no usable lines counts as complete once a line is added by hand. Other
    // statuses are left as they are.
    if (transcriptStatus == TranscriptStatus::none || transcriptStatus == TranscriptStatus::empty ||
        transcriptStatus == TranscriptStatus::noAudio)
        transcriptStatus = TranscriptStatus::complete;
}

void QuillmarkProject::deleteLyricLine(const Uuid& id) {
    // Removes every line with the id; an unknown id removes nothing.
    std::erase_if(transcript, [&](const TranscriptSegment& line) { return line.id == id; });
}

void QuillmarkProject::slipLyrics(double bySeconds) {
    // There is no re-sort, because a uniform shift keeps the order. Lines pushed before zero pile
    // up at 0 and keep their durations. For example, a slip of -3 moves a line at 2 s to 0 s.
    for (auto& line : transcript)
        line.start = atLeast(line.start + bySeconds, 0);
}

} // namespace quillmark
