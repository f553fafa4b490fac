// Times the still pass of the content-pack export: 60 stills (one in each
// second) of a 60-second 1920×1080 H.264 master, JPEG still files with the
// IG Feed, IG Portrait and IG Story sizes and a watermarked proof each, once
// cold (no saved full stills) and once warm (the full stills the cold run
// kept). Beside it, one `ffmpeg` run does the same decodes, crops, scales and
// JPEG encodes at `-q:v 2`: the frame of each second, its three social crops
// scaled to size, and a 2048-pixel proof with a `drawtext` mark, with filter
// threads on every core. Prints stills per second and the ratio. The stills
// keep the whole frame (crop mode "source"), so no face search is timed
// that `ffmpeg` could not match. Usage:
//   quillmark_bench_still_pass [--rounds N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <vector>

#include <QGuiApplication>

#include <fmt/format.h>

#include "ToolRun.h"
#include "export/clips/PackFileHelpers.h"
#include "export/clips/WatermarkedProofs.h"
#include "export/pack/PackExport.h"
#include "export/pack/PackUnitFiles.h"
#include "platform/image/BgraImage.h"
#include "platform/media/HeldPicture.h"
#include "stills/pictures/StillCrop.h"
#include "stills/pictures/StillImages.h"

namespace fs = std::filesystem;
using namespace quillmark;

namespace {

constexpr int stillCount = 60;
constexpr double goal = 1.0;
const char* const markFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

QuillmarkProject benchProject(const fs::path& thumbs) {
    QuillmarkProject project;
    project.artist = "Bench";
    project.sourceWidth = 1920;
    project.sourceHeight = 1080;
    project.sourceDuration = stillCount;
    for (int i = 0; i < stillCount; ++i) {
        CandidateFrame still;
        still.id = Uuid::random();
        still.timestamp = i + 0.5;
        still.isSelected = true;
        still.cropMode = FrameCropMode::source;
        still.thumbnailPath = (thumbs / fmt::format("{:03}.jpg", i)).string();
        project.frames.push_back(still);
    }
    return project;
}

ExportOptions benchOptions() {
    ExportOptions options;
    options.stillFormat = StillFormat::jpeg;
    options.socialFormats = {SocialFormat::igFeed, SocialFormat::igPortrait, SocialFormat::igStory};
    options.includeProofs = true;
    options.includePrint = false;
    return options;
}

// CPU seconds (user and system) of this process, or of its finished children.
double processSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct PassRun {
    double seconds = 0;
    double cpuSeconds = 0;
    std::size_t files = 0;
    std::vector<std::string> skips;
};

PassRun exportOnce(const fs::path& master, const fs::path& out, const QuillmarkProject& project) {
    PassRun run;
    const auto progress = [&run](const std::string& message, double) {
        if (message.starts_with("Skipped"))
            run.skips.push_back(message);
    };
    const double cpuBefore = processSeconds(RUSAGE_SELF);
    run.seconds = bench::timed([&] {
        const MediaExportResult result =
            MediaExporter::exportPack(master, out, project, StudioProfile{}, benchOptions(),
                                      LibraryLocations{}, std::nullopt, progress, {});
        run.files = result.files.size();
    });
    run.cpuSeconds = processSeconds(RUSAGE_SELF) - cpuBefore;
    return run;
}

// One ffmpeg run with the same decodes, crops, scales and JPEG encodes.
std::vector<std::string> ffmpegStillPass(const fs::path& master, const fs::path& folder) {
    const std::string graph =
        fmt::format("[0:v]select='eq(mod(n\\,25)\\,12)',split=5[still][feed][portrait][story][proof];"
                    "[feed]crop=ih:ih,scale=1080:1080[feedOut];"
                    "[portrait]crop=ih*4/5:ih,scale=1080:1350[portraitOut];"
                    "[story]crop=ih*9/16:ih,scale=1080:1920[storyOut];"
                    "[proof]scale=2048:-2,drawtext=fontfile={}:text=PROOF:fontsize=220:fontcolor=white@0.34:"
                    "x=(w-text_w)/2:y=(h-text_h)/2[proofOut]",
                    markFont);
    const std::string threads = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::string> arguments{"-threads", threads,         "-filter_complex_threads", threads,
                                       "-i",       master.string(), "-filter_complex",         graph};
    for (const char* output : {"still", "feedOut", "portraitOut", "storyOut", "proofOut"}) {
        arguments.insert(arguments.end(),
                         {"-map", fmt::format("[{}]", output), "-fps_mode", "passthrough", "-q:v", "2",
                          (folder / fmt::format("{}-%03d.jpg", output)).string()});
    }
    return bench::ffmpegWith(arguments);
}

// CPU seconds of the calling thread.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The machine's one-minute load average, as /proc gives it.
std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one;
    file >> one;
    return one.empty() ? "unknown" : one;
}

// Where one still's CPU time goes, each stage on this thread alone: the
// decoding in order on the one decoder (its own threads not counted), and
// the work the encoding pool does for each still.
void printStageBreakdown(const fs::path& master) {
    MediaExporter::FrameGenerator frames(master);
    std::vector<media::HeldPicture> held;
    double start = threadSeconds();
    const double processStart = processSeconds(RUSAGE_SELF);
    const auto wallStart = std::chrono::steady_clock::now();
    for (int i = 0; i < stillCount; ++i)
        held.push_back(frames.hold(i + 0.5));
    const double holdCPU = (threadSeconds() - start) / stillCount;
    const double decoderCPU = (processSeconds(RUSAGE_SELF) - processStart) / stillCount;
    const double holdWall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count() / stillCount;
    // As on the pool, where each picture is dropped once its still is done
    // and the next one reuses its memory.
    start = threadSeconds();
    for (const media::HeldPicture& picture : held)
        image::imageFromBgra(picture.picture());
    const double convertCPU = (threadSeconds() - start) / stillCount;
    std::vector<QImage> pictures;
    for (const media::HeldPicture& picture : held)
        pictures.push_back(image::imageFromBgra(picture.picture()));
    held.clear();

    constexpr int samples = 8;
    struct Stage {
        const char* name;
        std::function<void(const QImage&)> work;
        double seconds = 0;
    };
    const SocialFormat formats[] = {SocialFormat::igFeed, SocialFormat::igPortrait, SocialFormat::igStory};
    // The subject and social sizes of each sampled picture, made untimed.
    std::map<qint64, std::vector<QImage>> sized;
    std::map<qint64, StillPixels::PictureSubject> subjects;
    for (int i = 0; i < samples; ++i) {
        const QImage& picture = pictures[static_cast<std::size_t>(i * stillCount / samples)];
        subjects.emplace(picture.cacheKey(), StillPixels::pictureSubject(picture));
        for (SocialFormat format : formats)
            sized[picture.cacheKey()].push_back(
                StillPixels::resized(picture, pixelWidth(format), pixelHeight(format)));
    }
    std::vector<Stage> stages{
        {"conversion of the decoded picture on the pool, memory reused", nullptr, convertCPU},
        {"still file JPEG 0.94 (and the saved full still, the same again)",
         [](const QImage& picture) { MediaExporter::encodedImage(picture, false); }},
        {"subject (faces, bars), once per still for all its sizes",
         [](const QImage& picture) { StillPixels::pictureSubject(picture); }},
        {"three social crops with Lanczos resizes (subject found before)",
         [&](const QImage& picture) {
             for (SocialFormat format : formats) {
                 const double aspect = double(pixelWidth(format)) / pixelHeight(format);
                 StillPixels::autoCropResized(picture, aspect, subjects.at(picture.cacheKey()),
                                              pixelWidth(format), pixelHeight(format));
             }
         }},
        {"three social JPEG encodes",
         [&](const QImage& picture) {
             for (const QImage& size : sized.at(picture.cacheKey()))
                 MediaExporter::encodedImage(size, false);
         }},
        {"proof: reduce, mark, JPEG",
         [](const QImage& picture) {
             MediaExporter::encodedImage(
                 MediaExporter::watermarkedProof(MediaExporter::scaledImage(picture, 2048), "PROOF", "Studio",
                                                 std::nullopt, 0.34),
                 false);
         }},
    };
    for (Stage& stage : stages) {
        if (!stage.work)
            continue;
        start = threadSeconds();
        for (int i = 0; i < samples; ++i)
            stage.work(pictures[static_cast<std::size_t>(i * stillCount / samples)]);
        stage.seconds = (threadSeconds() - start) / samples;
    }

    fmt::print("  CPU per still, one thread each (ms):\n");
    fmt::print("    {:<66} {:>7.1f}  (wall {:.1f}; with the decoder's threads, {} frames a still: {:.1f})\n",
               "decoding in order on the one decoder, the caller's share", holdCPU * 1000, holdWall * 1000,
               25, decoderCPU * 1000);
    for (const Stage& stage : stages)
        fmt::print("    {:<66} {:>7.1f}\n", stage.name, stage.seconds * 1000);
}

} // namespace

int main(int argc, char** argv) {
    // The proof's mark needs fonts, and fonts need the application object; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    fs::path work;
    try {
        const int rounds = bench::rounds(argc, argv, "quillmark_bench_still_pass");
        work = bench::makeWorkFolder();
        bench::isolateUserFolders(work);
        const fs::path log = work / "tools.log";
        const fs::path master = work / "master.mp4";
        bench::makeH264Master(master, "testsrc2=size=1920x1080:rate=25", stillCount, log);
        bench::warm(master);

        fmt::print("Cores: {}; {} stills of a {}-second 1920x1080 H.264 master, JPEG, IG Feed, IG Portrait, "
                   "IG Story, proofs; best of {} rounds\n",
                   std::thread::hardware_concurrency(), stillCount, stillCount, rounds);

        double cold = 1e9;
        double warmRun = 1e9;
        double coldCPU = 0;
        PassRun last;
        for (int round = 0; round < rounds; ++round) {
            const fs::path thumbs = work / fmt::format("thumbs-{}", round);
            const fs::path out = work / fmt::format("out-{}", round);
            fs::create_directories(out);
            const QuillmarkProject project = benchProject(thumbs);
            const PassRun first = exportOnce(master, out, project);
            cold = std::min(cold, first.seconds);
            coldCPU = first.cpuSeconds;
            last = exportOnce(master, out, project);
            warmRun = std::min(warmRun, last.seconds);
        }
        if (!last.skips.empty())
            fmt::print("Note: {} units were skipped, e.g. \"{}\"; the figures leave them out.\n",
                       last.skips.size(), last.skips.front());

        double tool = 1e9;
        double toolCPU = 0;
        for (int round = 0; round < rounds; ++round) {
            const fs::path folder = work / fmt::format("ffmpeg-{}", round);
            fs::create_directories(folder);
            const double cpuBefore = processSeconds(RUSAGE_CHILDREN);
            tool = std::min(tool, bench::runTimed(ffmpegStillPass(master, folder), log));
            toolCPU = processSeconds(RUSAGE_CHILDREN) - cpuBefore;
        }

        fmt::print("  files written per export: {}\n", last.files);
        // CPU seconds do not depend on what else the machine runs, so they
        // say more than the wall times on a shared machine.
        fmt::print("  still pass, cold: {:>7.2f} s  {:>6.2f} stills/s  ratio x{:.2f}  CPU {:.1f} s\n", cold,
                   stillCount / cold, cold / tool, coldCPU);
        fmt::print("  still pass, warm: {:>7.2f} s  {:>6.2f} stills/s  ratio x{:.2f}  CPU {:.1f} s\n",
                   warmRun, stillCount / warmRun, warmRun / tool, last.cpuSeconds);
        fmt::print("  ffmpeg (same decodes, crops, scales, -q:v 2 JPEG, drawtext proof): {:.2f} s  "
                   "{:.2f} stills/s  CPU {:.1f} s\n",
                   tool, stillCount / tool, toolCPU);
        fmt::print("  goal: ratio <= {:.1f}; load average (1 min) at the end: {}\n", goal, loadAverage());
        printStageBreakdown(master);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        std::error_code ignored;
        fs::remove_all(work, ignored);
        return 1;
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}
