// Times the cold preparation of two 20-second 1920×1080 masters against the
// ffmpeg command doing the same work with the same codecs and settings:
//  - a VP9 WebM decoded with libvpx and encoded again with libx264 (the
//    proxy's bit rate and key-frame interval, no B-frames);
//  - an H.264 MKV with AAC sound copied into an MP4 without decoding.
// Every preparation starts with an empty cache folder. Usage:
//   quillmark_bench_master_preparation [--rounds N]
// With more rounds the fastest time of each is compared.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "ToolRun.h"
#include "ingest/MasterPreparation.h"
#include "ingest/ProxyWriter.h"
#include "platform/media/MovieWriter.h"

namespace fs = std::filesystem;
using namespace quillmark;

namespace {

// The goals are ratios of our fastest time to ffmpeg's fastest. For example, 1.15 lets the
// re-encode be up to 15 % slower.
constexpr int width = 1920;
constexpr int height = 1080;
constexpr int seconds = 20;
constexpr double reencodeGoal = 1.15;
constexpr double remuxGoal = 1.5;

// Both masters are made from the same 24 fps test pattern at 1920x1080.
std::string source() {
    return fmt::format("testsrc2=size={}x{}:rate=24", width, height);
}

void makeMasters(const fs::path& webm, const fs::path& mkv, const fs::path& log) {
    fmt::print("Making the masters ({} s, {}x{}) ...\n", seconds, width, height);
    std::fflush(stdout);
    // The VP9 master is encoded with realtime deadline and cpu-used 8 to make it quickly. Its
    // speed is not part of the comparison.
    bench::runTimed(bench::ffmpegWith({"-f", "lavfi", "-i", source(), "-t", std::to_string(seconds), "-c:v",
                                       "libvpx-vp9", "-b:v", "8M", "-deadline", "realtime", "-cpu-used", "8",
                                       "-row-mt", "1", "-pix_fmt", "yuv420p", webm.string()}),
                    log);
    bench::makeH264Master(mkv, source(), seconds, log);
}

// Times MasterOpen::readableURL alone, then checks that it produced a new proxy inside cacheFolder
// whose name ends in "-encode.mp4" or "-copy.mp4". Any other path, such as the master itself,
// throws instead of returning a time.
double prepareTimed(const fs::path& master, const fs::path& cacheFolder, const std::string& modeWord) {
    const auto start = std::chrono::steady_clock::now();
    const fs::path readable = MasterOpen::readableURL(master, cacheFolder);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const std::string name = readable.filename().string();
    const std::string suffix = "-" + modeWord + ".mp4";
    // The size check requires a name longer than the suffix. For "copy", the suffix "-copy.mp4"
    // has 9 characters, so the name needs at least 10.
    const bool fresh = readable.string().starts_with(cacheFolder.string()) && name.size() > suffix.size() &&
                       name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    if (!fresh)
        throw std::runtime_error(fmt::format("The preparation of {} gave {}, not a fresh \"{}\" proxy.",
                                             master.string(), readable.string(), modeWord));
    return elapsed.count();
}

double ffmpegReencode(const fs::path& webm, const fs::path& output, const fs::path& log) {
    // The default H264Settings supply the proxy's key-frame interval and averageBitRate its bit
    // rate. ffmpeg thus encodes the video like the proxy, with -an dropping sound and -bf 0
    // disabling B-frames.
    const media::H264Settings proxy;
    const std::int64_t bitRate = MatroskaAccess::averageBitRate(width, height);
    return bench::runTimed(
        bench::ffmpegWith({"-c:v", "libvpx-vp9", "-i", webm.string(), "-map", "0:v:0", "-an", "-c:v",
                           "libx264", "-profile:v", "high", "-b:v", std::to_string(bitRate), "-g",
                           std::to_string(proxy.keyFrameInterval), "-bf", "0", output.string()}),
        log);
}

double ffmpegRemux(const fs::path& mkv, const fs::path& output, const fs::path& log) {
    // Only the first video and first audio streams are copied, without decoding.
    return bench::runTimed(bench::ffmpegWith({"-i", mkv.string(), "-map", "0:v:0", "-map", "0:a:0", "-c",
                                              "copy", output.string()}),
                           log);
}

struct Times {
    std::vector<double> ours;
    std::vector<double> tool;
    // The fastest round of each side is the one compared.
    double bestOurs() const { return *std::min_element(ours.begin(), ours.end()); }
    double bestTool() const { return *std::min_element(tool.begin(), tool.end()); }
};

void printResult(const std::string& what, const Times& times, double goal) {
    const double ratio = times.bestOurs() / times.bestTool();
    fmt::print("{:<10} ours {:7.2f} s   ffmpeg {:7.2f} s   ratio {:5.2f}x   goal <= {:.2f}x   {}\n", what,
               times.bestOurs(), times.bestTool(), ratio, goal, ratio <= goal ? "met" : "NOT met");
}

int run(int argc, char** argv) {
    const int roundCount = bench::rounds(argc, argv, "quillmark_bench_master_preparation");
    if (!bench::onPath("ffmpeg")) {
        fmt::print(stderr, "ffmpeg is not on PATH; nothing to compare with.\n");
        // Exit code 2 separates a missing tool from a failure, which main reports with 1.
        return 2;
    }
    const fs::path work = bench::makeWorkFolder();
    bench::isolateUserFolders(work);
    const fs::path log = work / "ffmpeg.log";
    const fs::path webm = work / "master-vp9.webm";
    const fs::path mkv = work / "master-h264-aac.mkv";

    double load[3] = {0, 0, 0};
    // getloadavg leaves the zeros in place if it cannot read the load.
    getloadavg(load, 3);
    fmt::print("{} cores, load average {:.2f} {:.2f} {:.2f}; work folder {}\n",
               std::thread::hardware_concurrency(), load[0], load[1], load[2], work.string());
    makeMasters(webm, mkv, log);
    // The masters are read once before the rounds, so the first round does not pay for cold file
    // reads.
    bench::warm(webm);
    bench::warm(mkv);

    Times reencode;
    Times remux;
    for (int round = 1; round <= roundCount; ++round) {
        // Each round has its own folder, and each preparation its own cache subfolder, so every
        // preparation starts with an empty cache.
        const fs::path folder = work / fmt::format("round-{}", round);
        fs::create_directories(folder);
        // In each round, the re-encode runs ours then ffmpeg, and the remux runs ffmpeg then ours.
        reencode.ours.push_back(prepareTimed(webm, folder / "cache-encode", "encode"));
        reencode.tool.push_back(ffmpegReencode(webm, folder / "ffmpeg-encode.mp4", log));
        remux.tool.push_back(ffmpegRemux(mkv, folder / "ffmpeg-copy.mp4", log));
        remux.ours.push_back(prepareTimed(mkv, folder / "cache-copy", "copy"));
        fmt::print(
            "round {}: re-encode ours {:.2f} s, ffmpeg {:.2f} s; remux ours {:.3f} s, ffmpeg {:.3f} s\n",
            round, reencode.ours.back(), reencode.tool.back(), remux.ours.back(), remux.tool.back());
        std::fflush(stdout);
    }
    printResult("re-encode", reencode, reencodeGoal);
    printResult("remux", remux, remuxGoal);

    // The error_code overload means a failed cleanup is ignored rather than thrown after the
    // results are printed.
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        return 1;
    }
}
