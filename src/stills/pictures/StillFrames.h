#pragma once

// A still picture of a video file at a given time. Grabs never fail: each
// attempt falls through to the next and finally to none.

#include <filesystem>
#include <optional>
#include <utility>

#include <QImage>

namespace quillmark::StillPixels {

// The picture shown at `seconds` (negative times read as 0), upright, at most
// `maxWidth` × `maxHeight` when both exceed 2 (else full size); a second
// attempt, then readFrame (full size) when the grab fails; none when nothing
// decodes.
std::optional<QImage> grabFrame(const std::filesystem::path& url, double seconds, double maxWidth = 0,
                                double maxHeight = 0);

// The decoder of record: the first picture that starts at or after
// `seconds` less half a millisecond, else the last picture decoded before
// the end; none when nothing decodes.
std::optional<QImage> readFrame(const std::filesystem::path& url, double seconds);

// The picture at exactly `seconds` and the time it shows (a second attempt
// allows 0.05 s of slack each way); throws the media layer's error of the
// second attempt.
std::pair<QImage, double> generatorFrame(const std::filesystem::path& url, double seconds);

} // namespace quillmark::StillPixels
