#pragma once

// The two conversions that make a Matroska/WebM master readable: copying its
// picture (and AAC sound) into an MP4 proxy, or decoding its VP8/VP9 picture
// and encoding it again as H.264. Each runs its write on a writer thread of
// its own and blocks until the proxy is at `destination`.

#include <filesystem>
#include <functional>
#include <stop_token>

namespace quillmark::MatroskaAccess {

using Progress = std::function<void(double)>;

// Throws Failure, or the reader's and the file system's errors unchanged.
void remux(const std::filesystem::path& master, const std::filesystem::path& destination,
           const Progress& progress = {}, std::stop_token stop = {});
// A master that is not Matroska/WebM (VP8/VP9 in an MP4 or MOV) is read by
// the media layer's own demuxer instead.
void reencode(const std::filesystem::path& master, const std::filesystem::path& destination,
              const Progress& progress = {}, std::stop_token stop = {});

// The even proxy size for a picture side: the side less its odd pixel, at least 2.
int evenProxySide(std::int64_t side);

} // namespace quillmark::MatroskaAccess
