/*
 * Builds small media fixtures by running the ffmpeg command through runTool. It combines lavfi
 * test-source arguments from testPicture and testTone with args, and gives the result to
 * makeMedia, which writes the file into a test's folder.
 */
#include "support/MediaFixtures.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ingest/IngestFiles.h"

namespace quillmark::test {

bool mediaToolsAvailable() {
    // The static local probes both tools once per process and reuses the answer.
    static const bool available = toolAvailable("ffmpeg") && toolAvailable("ffprobe");
    return available;
}

std::filesystem::path makeMedia(const std::filesystem::path& folder, const std::string& name,
                                const std::vector<std::string>& arguments) {
    // -y overwrites an earlier file of the same name and -nostdin keeps ffmpeg from reading the
    // terminal. The output path goes last, after the caller's arguments.
    std::vector<std::string> all{"-y", "-nostdin", "-loglevel", "error"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const std::filesystem::path output = folder / name;
    all.push_back(output.string());
    const ToolRun run = runTool("ffmpeg", all);
    if (run.exitCode != 0) {
        ADD_FAILURE() << "ffmpeg could not make " << name << ": " << run.errors;
        // Failing the test without throwing lets it go on. Callers should check for the empty
        // path.
        return {};
    }
    return output;
}

std::vector<std::string> testPicture(double seconds, int width, int height, int rate) {
    // The lavfi device makes frames with no input file. For example, testPicture(1) gives
    // "testsrc=size=160x120:rate=25:duration=1".
    return {"-f", "lavfi", "-i",
            fmt::format("testsrc=size={}x{}:rate={}:duration={}", width, height, rate, seconds)};
}

std::vector<std::string> testTone(double seconds, int sampleRate) {
    return {"-f", "lavfi", "-i",
            fmt::format("sine=frequency=440:sample_rate={}:duration={}", sampleRate, seconds)};
}

std::vector<std::string> args(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace quillmark::test
