#pragma once

// What the media layer on this computer can decode.

namespace quillmark::media {

// True when a software AV1 decoder (dav1d or libaom) is present; FFmpeg's own
// AV1 decoder needs hardware help and does not count.
bool hasAV1Decoder();

} // namespace quillmark::media
