#pragma once

// The one renderer of verticals: a social version becomes a captioned
// 1080 × 1920 H.264 MP4 at 24 frames a second with the song's range.

#include <filesystem>
#include <stop_token>
#include <vector>

#include "model/Transcript.h"
#include "model/social/SocialVersion.h"
#include "social/ComposerStageTimes.h"

namespace quillmark::SocialComposer {

inline constexpr int kOutputWidth = 1080;
inline constexpr int kOutputHeight = 1920;
inline constexpr double kGrabTolerance = 0.05;
inline constexpr double kCutSlack = 0.001;
inline constexpr int kSubjectFrames = 48;

// Where frame time `t` of the vertical comes from.
struct FramePick {
    std::size_t sourceIndex = 0;
    double sourceTime = 0;
    bool operator==(const FramePick&) const = default;
};

// The last cut starting at or before t + 0.001 s (the first cut before
// that), its source capped at the last of `sourceCount` (a negative one
// reads as 0), its source time running on from its start for as long as
// the vertical lasts; without cuts the first source at rangeStart + t.
FramePick pickFrame(const SocialVersion& version, std::size_t sourceCount, double t);

// round(rangeDuration × 24), at least 1.
int frameCount(const SocialVersion& version);

// The frames whose picture the story subject is looked for on: the first
// of each stretch of frames read on from one place of one source (a cut, or
// contiguous cuts), and every kSubjectFrames-th frame of a longer stretch.
// The subject found holds until the next of them, so the crop holds still
// within a shot.
std::vector<int> subjectFrames(const SocialVersion& version, std::size_t sourceCount);

// Writes `destination` from the version's cuts of `sources` (the master
// first, then the extra clips), framed, graded and captioned, with `audio`
// from rangeStart for rangeDuration (at least 0.2 s; silent when `audio` has
// no sound). The file is made under hidden names beside the destination and
// renamed over it only when complete, so an earlier file stays until then
// and after any failure; the hidden files go on every exit.
// Throws SocialComposerError::noVisual for no sources (nothing touched),
// SocialComposerError::cannotWrite when the writer or muxer fails, MediaError
// when a source cannot be read, Cancelled when `stop` is requested.
//
// Decoding runs on the calling thread; framing, grading and captions on a
// pool; encoding on a thread of its own, with bounded hand-overs between.
void writeSocialVersion(const SocialVersion& version, const std::vector<std::filesystem::path>& sources,
                        const std::filesystem::path& audio, const std::vector<TranscriptSegment>& transcript,
                        const std::filesystem::path& destination, std::stop_token stop = {});

// The same, adding the time each stage takes to `times` (for the benchmark;
// null: no clock is read).
void writeSocialVersionTimed(const SocialVersion& version, const std::vector<std::filesystem::path>& sources,
                             const std::filesystem::path& audio,
                             const std::vector<TranscriptSegment>& transcript,
                             const std::filesystem::path& destination, std::stop_token stop,
                             ComposerStageTimes* times);

} // namespace quillmark::SocialComposer
