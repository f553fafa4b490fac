// Times a full still analysis of a 60-second 1920×1080 H.264 master with the
// pack defaults ("Full Release Pack", energy mapped by the run) against one
// full decode of the same master by `ffmpeg -i m.mp4 -f null -`. Prints the
// stills scored, the seconds per still with a breakdown, and the ratio.
// The breakdown is the work of one still on one core: it replays the probes
// of the scored stills (three around each) through a fresh grabber, with the
// face and saliency requests on each, and the rest of the work of the kept
// still (pixel measures, thumbnail, full-resolution copy, tags). The run
// overlaps that work on every core, so the parts add up to more than the
// whole run's time per still. Usage:
//   quillmark_bench_frame_analysis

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
#include "analysis/frames/LocalMediaTagger.h"
#include "analysis/frames/MediaAnalyzer.h"
#include "analysis/frames/MomentWindows.h"
#include "platform/image/BgraImage.h"
#include "platform/media/FrameGrabber.h"

namespace fs = std::filesystem;
using namespace quillmark;

namespace {

constexpr double goal = 3.0;

using WallClock = std::chrono::steady_clock;

double secondsSince(WallClock::time_point start) {
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

struct Breakdown {
    double decode = 0;
    double faces = 0;
    double saliency = 0;
    double rest = 0;
};

Breakdown replay(const fs::path& master, const MediaAnalysisResult& result, const fs::path& folder) {
    Breakdown spent;
    const MediaAnalyzer analyzer(480);
    media::FrameGrabber grabber(
        master, media::FrameGrabOptions{MediaAnalyzer::grabMaximumSide, MediaAnalyzer::grabMaximumSide,
                                        MediaAnalyzer::grabTolerance, MediaAnalyzer::grabTolerance});
    int kept = 0;
    for (const auto& frame : result.frames) {
        std::optional<media::HeldPicture> last;
        QImage image;
        for (double t : probeTimes(frame.timestamp, 0, result.duration, 0.2)) {
            auto start = WallClock::now();
            last = grabber.hold(t);
            if (!last)
                continue;
            image = image::imageFromBgra(last->picture());
            spent.decode += secondsSince(start);
            start = WallClock::now();
            (void)MediaAnalyzer::faceScores(image);
            spent.faces += secondsSince(start);
            start = WallClock::now();
            (void)MediaAnalyzer::attentionSaliency(image);
            spent.saliency += secondsSince(start);
        }
        if (!last)
            continue;
        const auto start = WallClock::now();
        for (int i = 0; i < 3; ++i)
            (void)MediaAnalyzer::pixelSample(image);
        const fs::path thumbnail = folder / fmt::format("{}.jpg", kept++);
        analyzer.writeThumbnail(
            MediaAnalyzer::normalizedPicture(image, result.sourceSize.width, result.sourceSize.height),
            thumbnail);
        MediaAnalyzer::storeFullResolutionStill(master, thumbnail, last->seconds(), result.sourceSize.width,
                                                result.sourceSize.height, &*last);
        (void)LocalMediaTagger::searchTags(image, 1.2);
        spent.rest += secondsSince(start);
    }
    return spent;
}

} // namespace

int main() {
    try {
        const fs::path work = bench::makeWorkFolder();
        bench::isolateUserFolders(work);
        const fs::path master = work / "m.mp4";
        const fs::path log = work / "ffmpeg.log";
        fmt::print("Making the master (60 s, 1920x1080 H.264, moving test picture and a tone) ...\n");
        std::fflush(stdout);
        bench::makeH264Master(master, "testsrc2=size=1920x1080:rate=30", 60, log);
        bench::warm(master);

        const double decode =
            bench::runTimed(bench::ffmpegWith({"-i", master.string(), "-f", "null", "-"}), log);

        MediaAnalysisOptions options;
        options.cacheFolder = work / "cache";
        const auto start = WallClock::now();
        const MediaAnalysisResult result = MediaAnalyzer(480).analyze(master, options);
        const double whole = secondsSince(start);
        fs::create_directories(work / "replay");
        const Breakdown spent = replay(master, result, work / "replay");

        const double stills = static_cast<double>(result.frames.size());
        fmt::print("Cores: {}\n", std::thread::hardware_concurrency());
        fmt::print("Stills scored: {}\n", result.frames.size());
        fmt::print("Whole analysis: {:.2f} s, {:.3f} s per still\n", whole, whole / stills);
        fmt::print("Work of one still on one core (overlapped on every core in the run):\n");
        fmt::print("  decode   {:.3f} s\n", spent.decode / stills);
        fmt::print("  faces    {:.3f} s\n", spent.faces / stills);
        fmt::print("  saliency {:.3f} s\n", spent.saliency / stills);
        fmt::print("  rest     {:.3f} s (pixel measures, thumbnail, full-resolution copy, tags)\n",
                   spent.rest / stills);
        fmt::print("ffmpeg full decode: {:.2f} s\n", decode);
        fmt::print("Ratio analysis / decode: {:.2f} (goal {:.1f}) {}\n", whole / decode, goal,
                   whole / decode <= goal ? "met" : "not met");
        fs::remove_all(work);
        return 0;
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        return 1;
    }
}
