// Times "Export all videos" on a 60-second 1920×1080 H.264 master with twelve
// four-second clips, in two cases:
//   (a) every clip rendered from the master, beside the ffmpeg command cutting
//       the same ranges with the same codecs and settings, one after another;
//   (b) every clip already finished on this computer and 2,000 other files
//       under the search root, beside one `cp` of the twelve clips.
// ffprobe's summary of one clip of each side is printed for (a). Usage:
//   quillmark_bench_all_videos [--copy-only] [--rounds N]
// With more rounds the fastest time of each side is compared. --copy-only
// runs (b) alone, on clips cut by the ffmpeg command.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QGuiApplication>
#include <fmt/format.h>

#include "ToolRun.h"
#include "app/actions/AllVideosExport.h"
#include "platform/foundation/Uuid.h"
#include "platform/system/grants/Bookmarks.h"

namespace fs = std::filesystem;
using namespace quillmark;

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int masterSeconds = 60;
constexpr int clipCount = 12;
constexpr double clipSeconds = 4;
constexpr int otherFiles = 2000;
constexpr double renderGoal = 1.1;
constexpr double copyGoal = 1.5;
constexpr const char* probeFields =
    "stream=codec_name,profile,width,height,avg_frame_rate,sample_rate,channels:format=duration";

// The clip starts: spread over the master, one every five seconds.
double clipStart(int index) {
    return 2 + 5.0 * index;
}

// Builds a project of clipCount motions placed by clipStart, with the search root stored as
// lastExportFolderPath. When finished is not empty it is indexed by every i from 0 to 11, so it
// must hold at least clipCount paths, and each clip's filePath is set to its entry.
AllVideosJob makeJob(const fs::path& master, const fs::path& destination, const fs::path& searchRoot,
                     const std::vector<fs::path>& finished) {
    QuillmarkProject project;
    project.artist = "Bench";
    project.sourceBookmark = makeBookmark(master);
    project.sourceWidth = width;
    project.sourceHeight = height;
    project.sourceDuration = masterSeconds;
    project.lastExportFolderPath = searchRoot.string();
    for (int i = 0; i < clipCount; ++i) {
        MotionCandidate clip;
        // Each clip gets a new random id on every call, so the render job and the copy job do not
        // share ids.
        clip.id = Uuid::random();
        clip.start = clipStart(i);
        clip.duration = clipSeconds;
        if (!finished.empty())
            clip.filePath = finished[static_cast<std::size_t>(i)].string();
        project.motions.push_back(clip);
    }
    AllVideosJob job = allVideosJob(project, false);
    // The cache sits beside the destination, so for work/ours-render/bench-videos it is
    // work/ours-render/cache and is removed with the work folder at the end.
    job.photoSettings.cacheFolder = destination.parent_path() / "cache";
    job.destination = destination;
    return job;
}

// The same settings as the master-sized system export.
std::vector<std::string> ffmpegCut(const fs::path& master, double start, const fs::path& output) {
    return bench::ffmpegWith({"-ss",          fmt::format("{}", start),
                              "-i",           master.string(),
                              "-t",           fmt::format("{}", clipSeconds),
                              "-map",         "0:v:0",
                              "-map",         "0:a:0",
                              "-c:v",         "libx264",
                              "-profile:v",   "high",
                              "-preset",      "medium",
                              "-crf",         "18",
                              "-bf",          "3",
                              "-g",           "250",
                              "-c:a",         "aac",
                              "-b:a",         "192k",
                              "-ac",          "2",
                              "-movflags",    "+faststart",
                              output.string()});
}

double timeExport(const AllVideosJob& job, AllVideosTally& tally) {
    // Clearing the destination happens outside the timed lambda, so every round starts without the
    // previous round's clips and the removal is not counted.
    fs::remove_all(job.destination);
    return bench::timed([&] {
        // The progress callback does nothing, and tally is overwritten each round, so callers
        // check the last round's result.
        tally =
            writeAllVideosAndPhotos(job, AllVideosWriters::standard(), [](double, const std::string&) {}, {});
    });
}

void printRow(const std::string& name, double ours, double theirs, const std::string& other, double goal) {
    // For example, ours 5.5 s against theirs 5.0 s gives 1.10x, which counts as met against a goal
    // of 1.1 because the test is ratio <= goal.
    const double ratio = ours / theirs;
    fmt::print("{:<40} ours {:7.3f} s   {} {:7.3f} s   ratio {:5.2f}x   goal <= {:.1f}x   {}\n", name, ours,
               other, theirs, ratio, goal, ratio <= goal ? "met" : "missed");
    // Flushing makes the row appear before the next long step when stdout is piped.
    std::fflush(stdout);
}

// (a): our export rendering every clip, beside the ffmpeg cuts; returns our clips.
std::vector<fs::path> renderBoth(const fs::path& master, const fs::path& work, int roundCount,
                                 const fs::path& log) {
    // An empty search folder and an empty finished list give the job no finished clip to copy.
    const fs::path emptyRoot = work / "no-exports";
    fs::create_directories(emptyRoot);
    const AllVideosJob render = makeJob(master, work / "ours-render" / "bench-videos", emptyRoot, {});
    const fs::path theirFolder = work / "ffmpeg-render";
    fs::create_directories(theirFolder);
    // Both sides start at 1e9 so the first round's time always replaces them through std::min.
    double ours = 1e9;
    double theirs = 1e9;
    AllVideosTally tally;
    for (int round = 0; round < roundCount; ++round) {
        ours = std::min(ours, timeExport(render, tally));
        // The twelve ffmpeg runs are summed, so the ffmpeg side is timed one cut after another.
        double cuts = 0;
        for (int i = 0; i < clipCount; ++i)
            cuts += bench::runTimed(
                ffmpegCut(master, clipStart(i), theirFolder / fmt::format("{:03}.mp4", i)), log);
        theirs = std::min(theirs, cuts);
    }
    // Only the last round's tally is checked. Its size of twelve also guarantees that front()
    // below has a clip to probe.
    if (tally.written.size() != clipCount)
        throw std::runtime_error(
            fmt::format("The export wrote {} clips, not {}.", tally.written.size(), clipCount));
    printRow("(a) 12 clips rendered from the master", ours, theirs, "ffmpeg", renderGoal);
    fmt::print("  ours:   {}\n  ffmpeg: {}\n",
               bench::probeSummary(tally.written.front(), probeFields, work / "probe.log"),
               bench::probeSummary(theirFolder / "000.mp4", probeFields, work / "probe.log"));
    // Our rendered clips are returned and become the finished clips copied in case (b).
    return tally.written;
}

int run(int argc, char** argv) {
    // arguments is a modifiable copy handed to takeFlag. Its size and data, not argc and argv, are
    // what bench::rounds receives.
    std::vector<char*> arguments(argv, argv + argc);
    const bool copyOnly = bench::takeFlag(arguments, "--copy-only");
    const int roundCount = bench::rounds(static_cast<int>(arguments.size()), arguments.data(),
                                         "quillmark_bench_all_videos [--copy-only]");
    // The tools are checked before the work folder is made, so a missing tool returns 1 without
    // building a master.
    if (!bench::onPath("ffmpeg") || !bench::onPath("ffprobe") || !bench::onPath("cp")) {
        fmt::print(stderr, "ffmpeg, ffprobe and cp are needed on PATH; nothing to compare with.\n");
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
    // The master is warmed before any timing, so the first round does not pay for a cold read
    // alone.
    bench::warm(master);

    // (a) every clip rendered, or with --copy-only cut by ffmpeg and not timed.
    std::vector<fs::path> rendered;
    if (copyOnly) {
        const fs::path cutFolder = work / "ffmpeg-cuts";
        fs::create_directories(cutFolder);
        for (int i = 0; i < clipCount; ++i) {
            // For i = 0 this names bench-clip-001-00-02.mp4, from clipStart(0) = 2. For i = 11 it
            // names bench-clip-012-00-57.mp4, from clipStart(11) = 57.
            rendered.push_back(cutFolder / fmt::format("bench-clip-{:03}-00-{:02}.mp4", i + 1,
                                                       static_cast<int>(clipStart(i))));
            // The time is discarded: in this mode the cuts only supply finished clips.
            bench::runTimed(ffmpegCut(master, clipStart(i), rendered.back()), log);
        }
    } else {
        rendered = renderBoth(master, work, roundCount, log);
    }

    // (b) every clip finished, 2,000 other files under the search root.
    const fs::path root = work / "exports";
    const fs::path finishedFolder = root / "Bench Pack" / "03_Motion" / "Full";
    fs::create_directories(finishedFolder);
    std::vector<fs::path> finished;
    // The copies keep their file names and sit under root, so finished[i] lines up with clip i of
    // the copy job.
    for (const fs::path& made : rendered) {
        finished.push_back(finishedFolder / made.filename());
        fs::copy_file(made, finished.back());
    }
    for (int i = 0; i < otherFiles; ++i) {
        // i / 100 spreads the files over set-00 to set-19, with 100 files in each. For example, i
        // = 1999 goes to set-19/other-1999.txt, and each file holds its own index as text.
        const fs::path other =
            root / "Bench Pack" / fmt::format("set-{:02}", i / 100) / fmt::format("other-{:04}.txt", i);
        fs::create_directories(other.parent_path());
        std::ofstream(other) << i;
    }
    for (const fs::path& file : finished)
        bench::warm(file);
    // This job gives every clip a filePath at its finished copy and the populated root as its
    // search root.
    const AllVideosJob copy = makeJob(master, work / "ours-copy" / "bench-videos", root, finished);
    const fs::path copyFolder = work / "cp-copy";
    // One cp call takes all twelve sources and copyFolder as its last argument.
    std::vector<std::string> cpArguments{"cp"};
    for (const fs::path& file : finished)
        cpArguments.push_back(file.string());
    cpArguments.push_back(copyFolder.string());
    AllVideosTally tally;
    double ours = 1e9;
    double theirs = 1e9;
    for (int round = 0; round < roundCount; ++round) {
        ours = std::min(ours, timeExport(copy, tally));
        // copyFolder is emptied and recreated outside the timed call in each round. cp with
        // several sources needs the target directory to exist, and it must be empty so every round
        // copies into the same state.
        fs::remove_all(copyFolder);
        fs::create_directories(copyFolder);
        theirs = std::min(theirs, bench::runTimed(cpArguments, log));
    }
    // The check uses the last round's tally and requires all twelve clips to have been counted as
    // copied.
    if (tally.copiedVideos != clipCount)
        throw std::runtime_error(
            fmt::format("The export copied {} clips, not {}.", tally.copiedVideos, clipCount));
    printRow("(b) 12 finished clips copied, 2,000 files", ours, theirs, "cp    ", copyGoal);

    // This line is not reached when an earlier step throws.
    fs::remove_all(work);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return quillmark::bench::runOffscreen(argc, argv, run);
}
