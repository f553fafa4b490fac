// Times the clip writers against the ffmpeg command doing the same work with
// the same settings, from a 10-second range of a 1920×1080 30 fps H.264 master
// with AAC sound, and has ffprobe confirm that both outputs match. Each case
// is one row of the table below: the master-sized clip (system export and own
// writer) read from the master; the GIF loop (fps=10, scale 960, a palette
// per frame) and the lyric clip (fps=24 + subtitles, libx264 High at 8 Mbit/s)
// read from the range already cut as a clip. Usage:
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

#include <QGuiApplication>
#include <fmt/format.h>

#include "ToolRun.h"
#include "export/clips/GifLoop.h"
#include "export/clips/MasterSizedClip.h"
#include "export/clips/SystemExport.h"
#include "social/LyricVideo.h"

namespace fs = std::filesystem;

// The fields of ffprobe's summary that matter for the comparison.
constexpr const char* probeFields =
    "stream=codec_name,profile,width,height,avg_frame_rate,has_b_frames,sample_rate,channels:format=duration";
using namespace quillmark;

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int masterSeconds = 12;
constexpr double rangeStart = 1;
constexpr double rangeSeconds = 10;
constexpr double goal = 1.1;
const std::string lyric = "Every light in the city sings along";

// What a case reads: the master's range, or the clip cut from it.
enum class Source { masterRange, clip };

struct Case {
    std::string name;
    Source source;
    std::string extension;
    std::function<void(const fs::path& input, const fs::path& output)> ours;
    // The ffmpeg arguments between the input and the output.
    std::vector<std::string> ffmpegSettings;
};

std::vector<Case> cases(const fs::path& subtitles) {
    const MediaExporter::MasterClipFormat own =
        MediaExporter::masterClipFormat({width, height}, 30, 48000, 2);
    const MediaExporter::ClipTimeRange range{rangeStart, rangeSeconds};
    const SocialComposer::LyricCaptions captions{[](double) { return lyric; }, lyric};
    return {
        {"master-sized clip, system export",
         Source::masterRange,
         ".mp4",
         [range](const fs::path& master, const fs::path& output) {
             MediaExporter::exportClip(master, range, output);
         },
         {"-c:v", "libx264", "-profile:v", "high", "-preset",   "medium",    "-crf",
          "18",   "-bf",     "3",          "-g",   "250",       "-c:a",      "aac",
          "-b:a", "192k",    "-ac",        "2",    "-movflags", "+faststart"}},
        {"master-sized clip, own writer",
         Source::masterRange,
         ".mp4",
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
        {"GIF loop",
         Source::clip,
         ".gif",
         [](const fs::path& clip, const fs::path& output) {
             MediaExporter::writeGIF(clip, output, rangeSeconds);
         },
         {"-t", fmt::format("{}", rangeSeconds), "-filter_complex",
          "fps=10,scale=960:-1,split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse", "-loop",
          "0"}},
        {"lyric clip",
         Source::clip,
         ".mp4",
         [captions](const fs::path& clip, const fs::path& output) {
             SocialComposer::writeLyricVideo(clip, captions, CaptionFont::grotesk, output, rangeStart,
                                             rangeSeconds);
         },
         {"-vf", fmt::format("fps=24,subtitles={}", subtitles.string()), "-c:v", "libx264", "-profile:v",
          "high", "-b:v", "8M", "-g", "24", "-bf", "0", "-c:a", "aac", "-b:a", "192k"}},
    };
}

std::vector<std::string> ffmpegArguments(const Case& c, const fs::path& master, const fs::path& clip,
                                         const fs::path& output) {
    std::vector<std::string> arguments;
    if (c.source == Source::masterRange)
        arguments = {"-ss",  fmt::format("{}", rangeStart),
                     "-i",   master.string(),
                     "-t",   fmt::format("{}", rangeSeconds),
                     "-map", "0:v:0",
                     "-map", "0:a:0"};
    else
        arguments = {"-i", clip.string()};
    arguments.insert(arguments.end(), c.ffmpegSettings.begin(), c.ffmpegSettings.end());
    arguments.push_back(output.string());
    return arguments;
}

int run(int argc, char** argv) {
    const int roundCount = bench::rounds(argc, argv, "quillmark_bench_clip_writers");
    if (!bench::onPath("ffmpeg") || !bench::onPath("ffprobe")) {
        fmt::print(stderr, "ffmpeg and ffprobe are needed on PATH; nothing to compare with.\n");
        return 1;
    }
    const fs::path work = bench::makeWorkFolder();
    bench::isolateUserFolders(work);
    const fs::path log = work / "tools.log";
    const fs::path master = work / "master.mp4";
    const fs::path clip = work / "clip.mp4";
    fmt::print("{} cores; making the master ({} s, {}x{} at 30 fps) and its clip in {} ...\n",
               std::thread::hardware_concurrency(), masterSeconds, width, height, work.string());
    std::fflush(stdout);
    bench::makeH264Master(master, fmt::format("testsrc2=size={}x{}:rate=30", width, height), masterSeconds,
                          log);
    // The clip the motion writers read: the master's range at full size.
    bench::runTimed(bench::ffmpegWith({"-ss", fmt::format("{}", rangeStart), "-i", master.string(), "-t",
                                       fmt::format("{}", rangeSeconds), "-c:v", "libx264", "-preset",
                                       "veryfast", "-b:v", "12M", "-c:a", "aac", clip.string()}),
                    log);
    const fs::path subtitles = work / "lyrics.srt";
    std::ofstream(subtitles) << fmt::format("1\n00:00:00,000 --> 00:00:{:02},000\n{}\n",
                                            static_cast<int>(rangeSeconds), lyric);
    bench::warm(master);
    bench::warm(clip);

    for (const Case& c : cases(subtitles)) {
        double ours = 1e9;
        double theirs = 1e9;
        const fs::path ourFile = work / ("ours" + c.extension);
        const fs::path theirFile = work / ("ffmpeg" + c.extension);
        const fs::path input = c.source == Source::masterRange ? master : clip;
        for (int round = 0; round < roundCount; ++round) {
            fs::remove(ourFile);
            ours = std::min(ours, bench::timed([&] { c.ours(input, ourFile); }));
            theirs = std::min(
                theirs, bench::runTimed(bench::ffmpegWith(ffmpegArguments(c, master, clip, theirFile)), log));
        }
        const double ratio = ours / theirs;
        fmt::print("{:<34} ours {:6.2f} s   ffmpeg {:6.2f} s   ratio {:4.2f}x   goal <= {:.1f}x   {}\n",
                   c.name, ours, theirs, ratio, goal, ratio <= goal ? "met" : "missed");
        fmt::print("  ours:   {}\n  ffmpeg: {}\n",
                   bench::probeSummary(ourFile, probeFields, work / "probe.log"),
                   bench::probeSummary(theirFile, probeFields, work / "probe.log"));
        std::fflush(stdout);
    }
    fs::remove_all(work);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return quillmark::bench::runOffscreen(argc, argv, run);
}
