#pragma once

// One picture of a master for a single-still export or a frame grab: the
// exact frame, else the decoder's first frame from that time; when the file
// itself cannot be read, the same from its readable form (a prepared proxy).

#include <filesystem>
#include <optional>
#include <stop_token>

#include <QImage>

namespace quillmark {

// The picture of the movie at `seconds`. When neither way decodes the movie,
// its readable form is made (in `cacheFolder`, else the user's cache folder)
// and asked the same. Throws the frame grab's error (a cannot-open error as
// MasterOpen::Failure with the sentence for that file), or the preparation's
// error (Cancelled after a stop). Touches no model state; call it on a worker.
QImage frameImage(const std::filesystem::path& url, double seconds,
                  const std::optional<std::filesystem::path>& cacheFolder, std::stop_token stop);

} // namespace quillmark
