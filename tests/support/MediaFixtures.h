#pragma once

// Small media files made at test time with the ffmpeg command.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace quillmark::test {

// Whether ffmpeg (and ffprobe) can make fixtures here.
bool mediaToolsAvailable();

// Runs `ffmpeg -y -loglevel error <arguments> <folder/name>` and returns the
// output path; fails the current test (and returns an empty path) when
// ffmpeg does not succeed.
std::filesystem::path makeMedia(const std::filesystem::path& folder, const std::string& name,
                                const std::vector<std::string>& arguments);

// Arguments for a test picture of `seconds` seconds at a size and rate.
std::vector<std::string> testPicture(double seconds, int width = 160, int height = 120, int rate = 25);
// Arguments for a sine tone of `seconds` seconds.
std::vector<std::string> testTone(double seconds, int sampleRate = 44100);

// Joins argument lists: args({testPicture(1), {"-c:v", "libx264"}}).
std::vector<std::string> args(std::initializer_list<std::vector<std::string>> parts);

} // namespace quillmark::test

// Skips the current test with a reason when ffmpeg is missing.
#define QM_REQUIRE_FFMPEG()                                                                                  \
    do {                                                                                                     \
        if (!::quillmark::test::mediaToolsAvailable())                                                       \
            GTEST_SKIP() << "ffmpeg and ffprobe are needed to make media fixtures";                          \
    } while (false)
