// Times the renderer of verticals against the ffmpeg command doing comparable
// work in one run: a 30-second story-framed vertical with a look, clean
// captions and planned cuts, from a 1920×1080 H.264 master and a song made
// here. ffmpeg reads the same 30 seconds of the master in one stretch (the
// composer's cuts jump ahead through a slightly longer span), with fps=24, a
// centred 9:16 crop, a scale to 1080×1920, eq with the look's contrast and
// saturation, subtitles with the same lines and font, libx264 High at
// 8 Mbit/s and AAC from the song's range. Usage:
//   quillmark_bench_vertical_composer [--rounds N]
// With more rounds the fastest time of each side is compared.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include <QGuiApplication>
#include <fmt/format.h>

#include "ToolRun.h"
#include "model/Transcript.h"
#include "model/social/SocialVersion.h"
#include "social/CaptionImage.h"
#include "social/ComposerStageTimes.h"
#include "social/SocialLooks.h"
#include "social/SocialVersionWriter.h"
#include "stills/pictures/StillCrop.h"

namespace fs = std::filesystem;

// The fields of ffprobe's summary that matter for the comparison.
constexpr const char* probeFields = "stream=codec_name,profile,width,height,avg_frame_rate,has_b_frames,bit_"
                                    "rate,sample_rate,channels:format=duration";
using namespace quillmark;

namespace {

constexpr int masterSeconds = 45;
constexpr int songSeconds = 60;
constexpr double songStart = 20; // the version's range on the song
constexpr double verticalSeconds = 30;
constexpr double cutEvery = 1.8;    // the planner's grid when the song has too few beats
constexpr double firstSource = 5;   // where the first cut picks up the master
constexpr double sourcePace = 1.25; // source seconds passed per vertical second, cuts included
constexpr double lineEvery = 3;
constexpr double lineSeconds = 2.5;
constexpr SocialLook look = SocialLook::contrast;
const std::vector<std::string> lyrics{"Every light in the city sings along", "We run until the morning comes",
                                      "Hold on to the sound of it", "Nobody sleeps tonight"};

struct Run {
    double seconds = 1e9;
    double cpu = 0;
};

// User and system time of this process or of its waited-for children.
double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

SocialVersion benchVersion() {
    SocialVersion version;
    version.captionStyle = CaptionStyle::clean;
    version.captionFont = CaptionFont::grotesk;
    version.look = look;
    version.framing = SocialFraming::story;
    version.rangeStart = songStart;
    version.rangeDuration = verticalSeconds;
    for (double t = 0; t < verticalSeconds; t += cutEvery) {
        SocialCut cut;
        cut.timelineStart = t;
        cut.duration = std::min(cutEvery, verticalSeconds - t);
        cut.sourceStart = firstSource + t * sourcePace;
        cut.sourceIndex = 0;
        version.cuts.push_back(cut);
    }
    return version;
}

// The lines on the song's time line, one every few seconds of the range.
std::vector<TranscriptSegment> transcript() {
    std::vector<TranscriptSegment> lines;
    for (int i = 0; i * lineEvery < verticalSeconds; ++i)
        lines.push_back({Uuid::random(), songStart + i * lineEvery, lineSeconds,
                         lyrics[static_cast<std::size_t>(i) % lyrics.size()], 0.9});
    return lines;
}

std::string srtTime(double seconds) {
    const auto milliseconds = static_cast<long long>(std::llround(seconds * 1000));
    return fmt::format("{:02}:{:02}:{:02},{:03}", milliseconds / 3600000, milliseconds / 60000 % 60,
                       milliseconds / 1000 % 60, milliseconds % 1000);
}

// The same lines on the vertical's own time line.
void writeSubtitles(const fs::path& file, const std::vector<TranscriptSegment>& lines) {
    std::ofstream out(file);
    int number = 1;
    for (const TranscriptSegment& line : lines) {
        const double start = line.start - songStart;
        out << fmt::format("{}\n{} --> {}\n{}\n\n", number++, srtTime(start), srtTime(start + line.duration),
                           line.text);
    }
}

std::vector<std::string> ffmpegArguments(const fs::path& master, const fs::path& song,
                                         const fs::path& subtitles, const fs::path& output) {
    const SocialComposer::LookSettings grade =
        SocialComposer::lookSettings(look).value_or(SocialComposer::LookSettings{});
    // libass sizes subtitles against a 288-line script; the composer sets the
    // caption in pixels of the 1920-line frame.
    const long fontSize = std::lround(SocialComposer::captionPointSize(CaptionStyle::clean) * 288 / 1920);
    const std::string filters =
        fmt::format("fps=24,crop=trunc(ih*9/32)*2:ih,scale={}:{},eq=brightness={}:contrast={}:saturation={},"
                    "subtitles={}:force_style='FontName=Nimbus Sans,Bold=1,FontSize={}'",
                    SocialComposer::kOutputWidth, SocialComposer::kOutputHeight, grade.brightness,
                    grade.contrast, grade.saturation, subtitles.string(), fontSize);
    return {"-ss",          fmt::format("{}", firstSource),
            "-t",           fmt::format("{}", verticalSeconds),
            "-i",           master.string(),
            "-ss",          fmt::format("{}", songStart),
            "-t",           fmt::format("{}", verticalSeconds),
            "-i",           song.string(),
            "-map",         "0:v:0",
            "-map",         "1:a:0",
            "-vf",          filters,
            "-c:v",         "libx264",
            "-profile:v",   "high",
            "-b:v",         "8M",
            "-g",           "24",
            "-bf",          "0",
            "-c:a",         "aac",
            "-b:a",         "192k",
            "-ar",          "48000",
            "-ac",          "2",
            output.string()};
}

int run(int argc, char** argv) {
    const int roundCount = bench::rounds(argc, argv, "quillmark_bench_vertical_composer");
    if (!bench::onPath("ffmpeg") || !bench::onPath("ffprobe")) {
        fmt::print(stderr, "ffmpeg and ffprobe are needed on PATH; nothing to compare with.\n");
        return 1;
    }
    const fs::path work = bench::makeWorkFolder();
    bench::isolateUserFolders(work);
    const fs::path log = work / "tools.log";
    const fs::path master = work / "master.mp4";
    const fs::path song = work / "song.m4a";
    fmt::print("{} cores; making the master ({} s, 1920x1080 at 30 fps) and a {} s song in {} ...\n",
               std::thread::hardware_concurrency(), masterSeconds, songSeconds, work.string());
    std::fflush(stdout);
    bench::makeH264Master(master, "testsrc2=size=1920x1080:rate=30", masterSeconds, log);
    bench::runTimed(bench::ffmpegWith({"-f", "lavfi", "-i",
                                       fmt::format("aevalsrc=0.2*sin(2*PI*220*t)*(0.6+0.4*sin(2*PI*2*t))+"
                                                   "0.15*sin(2*PI*330*t)|0.2*sin(2*PI*277*t)*(0.6+0.4*"
                                                   "sin(2*PI*2*t)):s=48000:d={}",
                                                   songSeconds),
                                       "-c:a", "aac", "-b:a", "192k", song.string()}),
                    log);
    const std::vector<TranscriptSegment> lines = transcript();
    const fs::path subtitles = work / "lyrics.srt";
    writeSubtitles(subtitles, lines);
    bench::warm(master);
    bench::warm(song);

    // The face detector and landmark model are loaded once per process, as
    // the analysis of a master loads them long before any export; that one
    // load is timed apart.
    const double faceModels =
        bench::timed([] { StillPixels::faceRegions(QImage(64, 64, QImage::Format_RGB32)); });
    fmt::print("face models loaded once per process in {:.2f} s (outside the timed renders)\n", faceModels);

    const SocialVersion version = benchVersion();
    const fs::path ourFile = work / "ours.mp4";
    const fs::path theirFile = work / "ffmpeg.mp4";
    Run ours;
    Run theirs;
    std::unique_ptr<SocialComposer::ComposerStageTimes> fastestStages;
    for (int round = 0; round < roundCount; ++round) {
        fs::remove(ourFile);
        auto stages = std::make_unique<SocialComposer::ComposerStageTimes>();
        const double cpuBefore = cpuSeconds(RUSAGE_SELF);
        const double ourSeconds = bench::timed([&] {
            SocialComposer::writeSocialVersionTimed(version, {master}, song, lines, ourFile, {},
                                                    stages.get());
        });
        const double ourCpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
        const double childrenBefore = cpuSeconds(RUSAGE_CHILDREN);
        const double theirSeconds =
            bench::runTimed(bench::ffmpegWith(ffmpegArguments(master, song, subtitles, theirFile)), log);
        const double theirCpu = cpuSeconds(RUSAGE_CHILDREN) - childrenBefore;
        fmt::print("  round {}: composer {:6.2f} s ({:6.1f} s CPU)   ffmpeg {:6.2f} s ({:6.1f} s CPU)\n",
                   round + 1, ourSeconds, ourCpu, theirSeconds, theirCpu);
        std::fflush(stdout);
        if (ourSeconds < ours.seconds) {
            ours = {ourSeconds, ourCpu};
            fastestStages = std::move(stages);
        }
        if (theirSeconds < theirs.seconds)
            theirs = {theirSeconds, theirCpu};
    }
    fmt::print("30 s vertical: story framing, contrast look, clean captions, {} cuts\n", version.cuts.size());
    fmt::print("  composer {:6.2f} s   ffmpeg {:6.2f} s   ratio {:4.2f}x\n", ours.seconds, theirs.seconds,
               ours.seconds / theirs.seconds);
    fmt::print("  CPU time: composer {:6.1f} s   ffmpeg {:6.1f} s\n", ours.cpu, theirs.cpu);
    fmt::print(
        "  composer stages of its fastest round, summed over the threads that ran them (stages\n"
        "  overlap); the rest of the CPU time is libavcodec's decoding and libx264's encoding threads:\n");
    fmt::print("  {:>10}", "");
    for (std::size_t stage = 0; stage < SocialComposer::kComposerStageCount; ++stage)
        fmt::print("{:>9}", SocialComposer::stageName(static_cast<SocialComposer::ComposerStage>(stage)));
    fmt::print("{:>9}\n  {:>10}", "rest", "wall s");
    double stagesCpu = 0;
    for (std::size_t stage = 0; stage < SocialComposer::kComposerStageCount; ++stage) {
        const auto which = static_cast<SocialComposer::ComposerStage>(stage);
        fmt::print("{:9.2f}", fastestStages->wallSeconds(which));
        stagesCpu += fastestStages->cpuSeconds(which);
    }
    fmt::print("\n  {:>10}", "CPU s");
    for (std::size_t stage = 0; stage < SocialComposer::kComposerStageCount; ++stage)
        fmt::print("{:9.2f}", fastestStages->cpuSeconds(static_cast<SocialComposer::ComposerStage>(stage)));
    fmt::print("{:9.2f}\n", ours.cpu - stagesCpu);
    fmt::print("  ours:   {}\n  ffmpeg: {}\n", bench::probeSummary(ourFile, probeFields, work / "probe.log"),
               bench::probeSummary(theirFile, probeFields, work / "probe.log"));
    fs::remove_all(work);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return quillmark::bench::runOffscreen(argc, argv, run);
}
