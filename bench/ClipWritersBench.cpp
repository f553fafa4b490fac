// Times the clip writers against the ffmpeg command doing the same work with
// the same settings, from a 10-second range of a 1920×1080 30 fps H.264 master
// with AAC sound, and has ffprobe confirm that both outputs match. Each case
// is one row of the table below. Usage:
//   quillmark_bench_clip_writers [--rounds N]
// With more rounds the fastest time of each side is compared.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "ToolRun.h"
#include "export/MasterSizedClip.h"
#include "export/SystemExport.h"

namespace fs = std::filesystem;
using namespace quillmark;

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int masterSeconds = 12;
constexpr double rangeStart = 1;
constexpr double rangeSeconds = 10;
constexpr double goal = 1.1;

struct Case {
    std::string name;
    std::function<void(const fs::path& master, const fs::path& output)> ours;
    // The ffmpeg arguments between the input and the output.
    std::vector<std::string> ffmpegSettings;
};

std::vector<Case> cases() {
    const MediaExporter::MasterClipFormat own =
        MediaExporter::masterClipFormat({width, height}, 30, 48000, 2);
    const MediaExporter::ClipTimeRange range{rangeStart, rangeSeconds};
    return {
        {"master-sized clip, system export",
         [range](const fs::path& master, const fs::path& output) {
             MediaExporter::exportClip(master, range, output);
         },
         {"-c:v", "libx264", "-profile:v", "high", "-preset",   "medium",    "-crf",
          "18",   "-bf",     "3",          "-g",   "250",       "-c:a",      "aac",
          "-b:a", "192k",    "-ac",        "2",    "-movflags", "+faststart"}},
        {"master-sized clip, own writer",
         [range](const fs::path& master, const fs::path& output) {
             MediaExporter::writeMasterSizedClip(master, range, {width, height}, output);
         },
         {"-r",         std::to_string(own.frameRate),
          "-c:v",       "libx264",
          "-profile:v", "high",
          "-b:v",       std::to_string(own.bitRate),
          "-bf",        "3",
          "-g",         std::to_string(own.frameRate * 2),
          "-c:a",       "aac",
          "-b:a",       "192k",
          "-ar",        "48000",
          "-ac",        "2",
          "-movflags",  "+faststart"}},
    };
}

double timed(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ffprobe's one-line summary of the streams that matter for the comparison.
std::string probeSummary(const fs::path& file, const fs::path& log) {
    fs::remove(log); // the tool's output is appended to the log
    bench::runTimed(
        {"ffprobe", "-v", "error", "-show_entries",
         "stream=codec_name,profile,width,height,avg_frame_rate,has_b_frames,sample_rate,channels:"
         "format=duration",
         "-of", "compact=p=0:nk=1", file.string()},
        log);
    std::string text = readAll(log);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

int rounds(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--rounds")
        return std::max(1, std::stoi(argv[2]));
    if (argc != 1)
        throw std::runtime_error("Usage: quillmark_bench_clip_writers [--rounds N]");
    return 1;
}

} // namespace

int main(int argc, char** argv) try {
    const int roundCount = rounds(argc, argv);
    if (!bench::onPath("ffmpeg") || !bench::onPath("ffprobe")) {
        fmt::print(stderr, "ffmpeg and ffprobe are needed on PATH; nothing to compare with.\n");
        return 1;
    }
    const fs::path work = bench::makeWorkFolder();
    bench::isolateUserFolders(work);
    const fs::path log = work / "tools.log";
    const fs::path master = work / "master.mp4";
    fmt::print("{} cores; making the master ({} s, {}x{} at 30 fps) in {} ...\n",
               std::thread::hardware_concurrency(), masterSeconds, width, height, work.string());
    std::fflush(stdout);
    bench::makeH264Master(master, fmt::format("testsrc2=size={}x{}:rate=30", width, height), masterSeconds,
                          log);
    bench::warm(master);

    for (const Case& c : cases()) {
        double ours = 1e9;
        double theirs = 1e9;
        const fs::path ourFile = work / "ours.mp4";
        const fs::path theirFile = work / "ffmpeg.mp4";
        for (int round = 0; round < roundCount; ++round) {
            fs::remove(ourFile);
            ours = std::min(ours, timed([&] { c.ours(master, ourFile); }));
            std::vector<std::string> arguments = {"-ss",  fmt::format("{}", rangeStart),
                                                  "-i",   master.string(),
                                                  "-t",   fmt::format("{}", rangeSeconds),
                                                  "-map", "0:v:0",
                                                  "-map", "0:a:0"};
            arguments.insert(arguments.end(), c.ffmpegSettings.begin(), c.ffmpegSettings.end());
            arguments.push_back(theirFile.string());
            theirs = std::min(theirs, bench::runTimed(bench::ffmpegWith(arguments), log));
        }
        const double ratio = ours / theirs;
        fmt::print("{:<34} ours {:6.2f} s   ffmpeg {:6.2f} s   ratio {:4.2f}x   goal <= {:.1f}x   {}\n",
                   c.name, ours, theirs, ratio, goal, ratio <= goal ? "met" : "missed");
        fmt::print("  ours:   {}\n  ffmpeg: {}\n", probeSummary(ourFile, work / "probe.log"),
                   probeSummary(theirFile, work / "probe.log"));
        std::fflush(stdout);
    }
    fs::remove_all(work);
    return 0;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
}
