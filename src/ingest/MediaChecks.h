#pragma once

// The two readability checks of prepared files: whether the sound decodes and
// whether a file is a usable proxy. Both decode only the first second and
// answer false for every failure.

#include <filesystem>
#include <stop_token>

namespace quillmark::MasterOpen {

// The media stack lists a sound track, the platform plays that sound, and its
// first second decodes to 16-bit PCM.
bool audioDecodes(const std::filesystem::path& url, std::stop_token stop = {});

// The file exists, the media stack lists a video track, a picture of its first
// second decodes to BGRA, and, with `checksAudio`, its sound decodes too.
bool isUsableProxy(const std::filesystem::path& url, bool checksAudio, std::stop_token stop = {});

} // namespace quillmark::MasterOpen
