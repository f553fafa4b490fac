#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <QImage>

namespace quillmark {

// Decodes the picture of a readable video at a time in seconds; none when no
// picture could be made; a decode error is thrown on. The application
// model's frame decoder is passed in.
using FrameImageSource =
    std::function<std::optional<QImage>(const std::filesystem::path& url, double seconds)>;

// The master's picture at `seconds`, through its grant (stale grants are
// refused). Runs on a worker thread; access opened for the decode is let go
// whether the decode succeeds or fails.
std::optional<QImage> grabFrame(const std::vector<std::uint8_t>& bookmark, double seconds,
                                const FrameImageSource& frameImage);

} // namespace quillmark
