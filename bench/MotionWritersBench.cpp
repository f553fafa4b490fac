// Times the motion writers on a 10-second range of a 1920×1080 30 fps H.264
// master, beside the ffmpeg command doing the same work with the same
// settings, in one run:
//  - the GIF loop against fps=10, scale 960 and a palette per frame
//    (palettegen=stats_mode=single + paletteuse);
//  - the lyric clip against fps=24 + subtitles + libx264 High at 8 Mbit/s
//    with AAC sound.
// ffprobe confirms that both sides wrote the same kind of file; each ratio
// is printed. Usage: quillmark_bench_motion_writers [--rounds N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QGuiApplication>
#include <fmt/format.h>

#include "ToolRun.h"
#include "export/GifLoop.h"
#include "social/LyricVideo.h"

namespace fs = std::filesystem;
using namespace quillmark;

namespace {

// One goal serves both comparisons: our fastest round may take at most 10 % longer than ffmpeg's.
constexpr double goal = 1.1;
constexpr int clipSeconds = 10;
const std::string lyric = "Every light in the city sings along";

// Wall time of work in seconds on the steady clock, which is unaffected by changes to the system
// time.
double timed(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs ffprobe with CSV output and no key names, collecting its output in a file named after the
// media file, the stream letter and the length of entries. The two probes of one lyric clip ("v"
// and "a") therefore use separate files.
std::string probe(const fs::path& file, const std::string& stream, const std::string& entries) {
    // The tool's output goes to its log file, which is read back.
    const fs::path out = fmt::format("{}.{}.{}.probe", file.string(), stream, entries.size());
    bench::runTimed({"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries", entries, "-of",
                     "csv=p=0", file.string()},
                    out);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Trailing newlines and carriage returns are stripped, so the result prints on one line.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

struct Times {
    std::vector<double> ours;
    std::vector<double> tool;
};

void printResult(const char* what, const Times& times) {
    // Each side's fastest round is compared, so the vectors must hold at least one time, which
    // rounds guarantees.
    const double ours = *std::min_element(times.ours.begin(), times.ours.end());
    const double tool = *std::min_element(times.tool.begin(), times.tool.end());
    const double ratio = ours / tool;
    fmt::print("{:<12} ours {:7.2f} s   ffmpeg {:7.2f} s   ratio {:5.2f}x   goal <= {:.2f}x   {}\n", what,
               ours, tool, ratio, goal, ratio <= goal ? "met" : "NOT met");
}

// Accepts either no arguments or exactly "--rounds N". An N below 1, or text that atoi reads as 0,
// becomes 1.
int rounds(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--rounds")
        return std::max(1, std::atoi(argv[2]));
    if (argc != 1)
        throw std::runtime_error("Usage: quillmark_bench_motion_writers [--rounds N]");
    return 1;
}

int run(int argc, char** argv) {
    const int roundCount = rounds(argc, argv);
    // Exit code 2 separates a missing tool from a failure, which main reports with 1.
    if (!bench::onPath("ffmpeg") || !bench::onPath("ffprobe")) {
        fmt::print(stderr, "ffmpeg and ffprobe are needed on PATH to compare with.\n");
        return 2;
    }
    const fs::path work = bench::makeWorkFolder();
    bench::isolateUserFolders(work);
    const fs::path log = work / "ffmpeg.log";
    const fs::path master = work / "master.mp4";
    const fs::path clip = work / "clip.mp4";
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    fmt::print("{} cores, load average {:.2f} {:.2f} {:.2f}; work folder {}\n",
               std::thread::hardware_concurrency(), load[0], load[1], load[2], work.string());
    fmt::print("Making the 30 s 1920x1080 30 fps master and its 10 s clip ...\n");
    std::fflush(stdout);
    // The 30-second master only feeds the clip cut below; neither side reads it directly.
    bench::makeH264Master(master, "testsrc2=size=1920x1080:rate=30", 30, log);
    // The clip both sides read: the master's range 10-20 s at full size.
    bench::runTimed(
        bench::ffmpegWith({"-ss", "10", "-i", master.string(), "-t", std::to_string(clipSeconds), "-c:v",
                           "libx264", "-preset", "veryfast", "-b:v", "12M", "-c:a", "aac", clip.string()}),
        log);
    const fs::path subtitles = work / "lyrics.srt";
    // Writes one SRT cue showing the lyric from 0 to 10 s, the whole clip, the same line that
    // captions returns at every time.
    std::ofstream(subtitles) << fmt::format("1\n00:00:00,000 --> 00:00:{:02},000\n{}\n", clipSeconds, lyric);
    bench::warm(clip);

    // The caption source gives the same lyric for every time.
    const SocialComposer::LyricCaptions captions{[](double) { return lyric; }, lyric};
    Times gif, lyricVideo;
    for (int round = 1; round <= roundCount; ++round) {
        const fs::path folder = work / fmt::format("round-{}", round);
        fs::create_directories(folder);
        // Ours writes the GIF from the shared clip for clipSeconds, as ffmpeg does with -t.
        gif.ours.push_back(timed([&] { MediaExporter::writeGIF(clip, folder / "ours.gif", clipSeconds); }));
        // split feeds the frames both to palettegen, which makes a palette per frame with
        // stats_mode=single, and to paletteuse, which applies it.
        gif.tool.push_back(bench::runTimed(
            bench::ffmpegWith(
                {"-i", clip.string(), "-t", std::to_string(clipSeconds), "-filter_complex",
                 "fps=10,scale=960:-1,split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse",
                 "-loop", "0", (folder / "ffmpeg.gif").string()}),
            log));
        lyricVideo.ours.push_back(timed([&] {
            SocialComposer::writeLyricVideo(clip, captions, CaptionFont::grotesk, folder / "ours-lyrics.mp4",
                                            10, clipSeconds);
        }));
        lyricVideo.tool.push_back(bench::runTimed(
            bench::ffmpegWith({"-i", clip.string(), "-vf",
                               fmt::format("fps=24,subtitles={}", subtitles.string()), "-c:v", "libx264",
                               "-profile:v", "high", "-b:v", "8M", "-g", "24", "-bf", "0", "-c:a", "aac",
                               "-b:a", "192k", (folder / "ffmpeg-lyrics.mp4").string()}),
            log));
        fmt::print(
            "round {}: gif ours {:.2f} s, ffmpeg {:.2f} s; lyric clip ours {:.2f} s, ffmpeg {:.2f} s\n",
            round, gif.ours.back(), gif.tool.back(), lyricVideo.ours.back(), lyricVideo.tool.back());
        std::fflush(stdout);
        // Only the first round's files are probed, printing each side's codec, size, frame rate
        // and, for the MP4s, profile, bit rate and audio codec next to each other.
        if (round == 1) {
            for (const char* name : {"ours.gif", "ffmpeg.gif"})
                fmt::print("  {:<20} {}\n", name,
                           probe(folder / name, "v", "stream=codec_name,width,height,r_frame_rate"));
            for (const char* name : {"ours-lyrics.mp4", "ffmpeg-lyrics.mp4"})
                fmt::print(
                    "  {:<20} {} / {}\n", name,
                    probe(folder / name, "v", "stream=codec_name,profile,width,height,r_frame_rate,bit_rate"),
                    probe(folder / name, "a", "stream=codec_name"));
        }
    }
    printResult("GIF loop", gif);
    printResult("lyric clip", lyricVideo);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Fonts need the application object; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        return 1;
    }
}
