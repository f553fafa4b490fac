#pragma once

namespace quillmark::media {

// Silences FFmpeg's and its encoders' console output ("moov atom not found",
// libx264 statistics) for the whole process. Every failure still reaches the
// caller as a MediaError with FFmpeg's text. Safe to call from any thread.
void quietLibraryLog();

} // namespace quillmark::media
