// Times a cold content-pack export with the pack defaults: a 3-minute
// 1920×1080 H.264/AAC master, 100 stills (30 heroes, crop "source"), 15
// four-second motions without cached clips (every other one with lyrics),
// three kept 15-second verticals, a transcript, two stems, print sheets and
// the contact sheet. Prints the wall time of each phase and in all, as a
// ratio of the master's running time and of the sum of the same encodes by
// the `ffmpeg` command: the still grabs with their social crops at `-q:v 2`,
// the master-sized clips, the palette GIFs, the lyric clips with
// `subtitles`, the 1080×1920 copies and the verticals without captions, each
// with the settings of the writer it stands for. The machine's load average
// is printed beside the figures. With --clip-passes the project has no
// stills and ffmpeg is not run, to time the motion and vertical passes
// quickly. With --4k-stills it exports only the stills (with proofs and
// print sheets) of a 20-second 3840×2160 master and prints the peak
// resident memory of the export. Usage:
//   quillmark_bench_pack_export [--clip-passes | --4k-stills] [--rounds N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QGuiApplication>
#include <fmt/format.h>

#include "ToolRun.h"
#include "export/pack/PackExport.h"
#include "export/pack/PackExportTexts.h"
#include "model/SocialFormat.h"
#include "model/StillUpscale.h"

namespace fs = std::filesystem;
using namespace quillmark;

namespace {

constexpr int masterSeconds = 180;
constexpr int frameRate = 25;
constexpr int stillCount = 100;
constexpr int stillSpacingFrames = masterSeconds * frameRate / stillCount; // 45 frames, 1.8 s
constexpr int motionCount = 15;
constexpr double motionSeconds = 4;
constexpr int verticalCount = 3;
constexpr double verticalSeconds = 15;
// Each ratio is measured against a goal: the export may take at most half the master's running
// time, 90 s for 180 s, and at most 10 % more than the summed ffmpeg runs.
constexpr double masterGoal = 0.5;
constexpr double ffmpegGoal = 1.1;

// Motion i starts 11.5 s after the previous one. Motion 14 starts at 5 + 14 * 11.5 = 166 s and
// ends at 170 s, inside the 180-s master.
double motionStart(int index) {
    return 5 + index * 11.5;
}

// Even indices carry lyrics, so 8 of the 15 motions (0, 2, ..., 14) have them.
bool hasLyrics(int index) {
    return index % 2 == 0;
}

// Numbers the line from 1, so each lyric motion's text is distinct.
std::string lyricLine(int index) {
    return fmt::format("Every light in the city sings along {}", index + 1);
}

// The phases of the export in their order; a phase's time runs from the end
// of the one before to its own last event.
const std::vector<std::string> phases{"setup and master",
                                      "stills (files, social sizes)",
                                      "print sheets",
                                      "motion clips and clip sizes",
                                      "stems",
                                      "verticals",
                                      "manifests",
                                      "delivery notes, transcript, action map",
                                      "contact sheet",
                                      "commit"};

// Keeps, for each index into phases, the time of that phase's latest event in seconds since the
// timeline was built, and the highest phase entered. Every access to current_ and ends_ happens
// under mutex_.
class Timeline {
  public:
    // An event of `phase` now; the phase is entered when it is later than the current one.
    void mark(std::size_t phase) {
        const std::lock_guard lock(mutex_);
        // current_ never moves back. A late event of an earlier phase still moves that phase's
        // end, but not the current phase.
        current_ = std::max(current_, phase);
        ends_[phase] = now();
    }
    // A progress report: a document phase by its message, else the current phase.
    void report(const std::string& message) {
        // Manifests map to phase 6, delivery notes and transcript both to 7, the contact sheet to
        // 8 and completion to 9. Any other message, such as a still's progress, counts for
        // whichever phase is current.
        static const std::map<std::string_view, std::size_t> documents{
            {PackExportTexts::writingManifests, 6},
            {PackExportTexts::writingDeliveryNotes, 7},
            {PackExportTexts::writingTranscript, 7},
            {PackExportTexts::creatingContactSheet, 8},
            {PackExportTexts::exportComplete, 9}};
        const auto found = documents.find(message);
        std::size_t phase = 0;
        {
            const std::lock_guard lock(mutex_);
            // The lock is released before mark, which takes the same non-recursive mutex again.
            phase = found != documents.end() ? found->second : current_;
        }
        mark(phase);
    }
    // Marks the start of `phase` as the end of every skipped phase before it
    // (a phase without events of its own, such as the stems, ends there).
    void enter(std::size_t phase) {
        const std::lock_guard lock(mutex_);
        // Entering the current phase or an earlier one does nothing, so repeated calls from every
        // still or clip cost only the lock.
        if (phase <= current_)
            return;
        // A skipped phase without events ends now, and the phase just before the one entered
        // always ends now. For example, from current 1 into 3: phase 2 ends now, and phase 1 keeps
        // its last event time if it had one.
        for (std::size_t skipped = current_; skipped < phase; ++skipped)
            if (!ends_.contains(skipped) || skipped + 1 == phase)
                ends_[skipped] = now();
        current_ = phase;
    }
    // Each span is a phase's end minus the previous recorded end, starting from 0 at construction.
    // A phase with no end keeps 0, and its time falls into the next phase that has one.
    std::vector<double> durations() const {
        std::vector<double> spans(phases.size(), 0);
        double previous = 0;
        for (std::size_t phase = 0; phase < phases.size(); ++phase) {
            const auto end = ends_.find(phase);
            if (end == ends_.end())
                continue;
            spans[phase] = end->second - previous;
            previous = end->second;
        }
        return spans;
    }

  private:
    // Seconds since start_, as a double, on the steady clock.
    double now() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_ = Clock::now();
    mutable std::mutex mutex_;
    std::size_t current_ = 0;
    std::map<std::size_t, double> ends_;
};

QuillmarkProject benchProject(const fs::path& work) {
    QuillmarkProject project;
    project.artist = "Bench";
    project.song = "Pack";
    project.sourceWidth = 1920;
    project.sourceHeight = 1080;
    project.sourceFrameRate = frameRate;
    project.sourceDuration = masterSeconds;
    for (int i = 0; i < stillCount; ++i) {
        CandidateFrame still;
        still.id = Uuid::random();
        // Stills sit on frame 22 of each 45-frame span. Still 0 is at 22 / 25 = 0.88 s and still
        // 99 at (99 * 45 + 22) / 25 = 179.08 s.
        still.timestamp = static_cast<double>(i * stillSpacingFrames + stillSpacingFrames / 2) / frameRate;
        still.isSelected = true;
        // Three of every ten stills (i % 10 of 0, 1, 2) are heroes, 30 of 100.
        still.isHero = i % 10 < 3;
        still.cropMode = FrameCropMode::source;
        project.frames.push_back(still);
    }
    for (int i = 0; i < motionCount; ++i) {
        MotionCandidate motion;
        motion.start = motionStart(i);
        motion.duration = motionSeconds;
        motion.isSelected = true;
        motion.score = 0.7;
        motion.reason = "Movement";
        if (hasLyrics(i)) {
            motion.lyric = lyricLine(i);
            motion.includeLyrics = true;
        }
        project.motions.push_back(motion);
    }
    // A 2.8-s line every 3 s while a whole slot fits, 0 to 177 s, for 60 lines.
    for (int second = 0; second + 3 <= masterSeconds; second += 3)
        project.transcript.push_back({.start = static_cast<double>(second),
                                      .duration = 2.8,
                                      .text = fmt::format("Line {} of the song", second / 3 + 1)});
    for (int i = 0; i < verticalCount; ++i) {
        SocialVersion version;
        // Verticals start at 20, 80 and 140 s; ffmpegEquivalent cuts the same ranges.
        version.rangeStart = 20 + i * 60;
        version.rangeDuration = verticalSeconds;
        project.socialVersions.push_back(version);
    }
    // Only the paths are set here; run writes these WAV files into work before the export.
    project.vocalStemPath = (work / "vocals.wav").string();
    project.instrumentalStemPath = (work / "instrumental.wav").string();
    return project;
}

struct ExportRun {
    double seconds = 0;
    std::vector<double> phaseSeconds;
    std::size_t files = 0;
    std::vector<std::string> skips;
};

ExportRun exportOnce(const fs::path& master, const fs::path& out, const QuillmarkProject& project) {
    Timeline timeline;
    MediaExporter::PackExportEntryPoints entry;
    // Each original entry is copied out before its slot is replaced, so the wrapper calls the
    // default and not itself. The wrappers capture timeline by reference, so entry must not
    // outlive this call.
    const auto upscale = entry.upscaledStill;
    entry.upscaledStill = [&timeline, upscale](const QImage& image, const CandidateFrame& crop, bool keep,
                                               const ExportOptions& options, std::stop_token stop) {
        // Every upscaled still enters phase 1. Only the first call moves the timeline; later ones
        // return at once.
        timeline.enter(1);
        return upscale(image, crop, keep, options, stop);
    };
    const auto printSheet = entry.printSheetJPEG;
    entry.printSheetJPEG = [&timeline, printSheet](const QImage& picture, PrintLayout layout,
                                                   const MediaExporter::PrintSheetHeader& header) {
        timeline.enter(2);
        return printSheet(picture, layout, header);
    };
    const auto clip = entry.motionWriters.masterSizedClip;
    entry.motionWriters.masterSizedClip = [&timeline, clip](const fs::path& from, double start,
                                                            double duration, const fs::path& to,
                                                            std::stop_token stop) {
        timeline.enter(3);
        clip(from, start, duration, to, stop);
    };
    const auto vertical = entry.writeSocialVersion;
    entry.writeSocialVersion =
        [&timeline, vertical](const SocialVersion& version, const std::vector<fs::path>& sources,
                              const fs::path& audio, const std::vector<TranscriptSegment>& transcript,
                              const fs::path& destination, std::stop_token stop) {
            timeline.enter(5); // the stems end where the first vertical starts
            vertical(version, sources, audio, transcript, destination, stop);
            // Marking after each vertical makes the end of phase 5 the finish of its last
            // vertical.
            timeline.mark(5);
        };

    ExportRun run;
    const auto progress = [&](const std::string& message, double) {
        // Messages starting with "Skipped" or containing "failed" are kept for the note printed
        // after the results. Every message also feeds the timeline.
        if (message.starts_with("Skipped") || message.find("failed") != std::string::npos)
            run.skips.push_back(message);
        timeline.report(message);
    };
    run.seconds = bench::timed([&] {
        const MediaExportResult result =
            MediaExporter::exportPack(master, out, project, StudioProfile{}, ExportOptions{},
                                      LibraryLocations{}, std::nullopt, progress, {}, entry);
        // Only the file count is kept from the result.
        run.files = result.files.size();
    });
    run.phaseSeconds = timeline.durations();
    return run;
}

// The crop of a 16:9 frame to the format's aspect, centred, and the scale to its size.
std::string socialCrop(SocialFormat format) {
    // Formats narrower than 16:9 (width * 9 < height * 16) keep the full height and crop the width
    // to an even number. For a 1080x1350 format on a 1080-high frame: trunc(1080 * 1080 / 1350 /
    // 2) * 2 = 864, so the crop is 864x1080, scaled to 1080x1350.
    const int width = pixelWidth(format);
    const int height = pixelHeight(format);
    const std::string crop = width * 9 < height * 16
                                 ? fmt::format("crop=trunc(ih*{}/{}/2)*2:ih", width, height)
                                 : fmt::format("crop=iw:trunc(iw*{}/{}/2)*2", height, width);
    return fmt::format("{},scale={}:{}", crop, width, height);
}

// One ffmpeg run: every still's frame and its social crops as `-q:v 2` JPEGs.
std::vector<std::string> ffmpegStills(const fs::path& master, const fs::path& folder) {
    const std::vector<SocialFormat>& formats = ExportOptions{}.socialFormats;
    // select keeps frames whose number mod 45 is 22, the frames benchProject's stills sit on. The
    // commas are escaped for the filter parser. split makes one copy for the plain still and one
    // labelled [fN] for each social format.
    std::string graph = fmt::format("[0:v]select='eq(mod(n\\,{})\\,{})',split={}[still]", stillSpacingFrames,
                                    stillSpacingFrames / 2, formats.size() + 1);
    for (std::size_t i = 0; i < formats.size(); ++i)
        graph += fmt::format("[f{}]", i);
    for (std::size_t i = 0; i < formats.size(); ++i)
        graph += fmt::format(";[f{}]{}[o{}]", i, socialCrop(formats[i]), i);
    // hardware_concurrency may report 0, so at least one thread is asked for.
    const std::string threads = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::string> arguments{"-threads", threads,         "-filter_complex_threads", threads,
                                       "-i",       master.string(), "-filter_complex",         graph};
    std::vector<std::string> outputs{"still"};
    for (std::size_t i = 0; i < formats.size(); ++i)
        outputs.push_back(fmt::format("o{}", i));
    // Each label is mapped to its own JPEG sequence. passthrough keeps the selected frames as they
    // are, without duplicating frames to fill the gaps.
    for (const std::string& output : outputs)
        arguments.insert(arguments.end(),
                         {"-map", fmt::format("[{}]", output), "-fps_mode", "passthrough", "-q:v", "2",
                          (folder / fmt::format("{}-%03d.jpg", output)).string()});
    return bench::ffmpegWith(arguments);
}

// The encode for the master-sized clips and the 1080x1920 copies: x264 High, medium preset, CRF
// 18, 3 B-frames, GOP 250, 192k AAC and the index moved to the front.
const std::vector<std::string> systemExportSettings{
    "-c:v", "libx264", "-profile:v", "high", "-preset", "medium", "-crf", "18",        "-bf",
    "3",    "-g",      "250",        "-c:a", "aac",     "-b:a",   "192k", "-movflags", "+faststart"};

// head is taken by value, so the caller's vector is left unchanged.
std::vector<std::string> joined(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The same palette-per-frame graph as the motion writers bench, limited to one motion's four
// seconds.
std::vector<std::string> gifArguments(const fs::path& from, const fs::path& to) {
    return bench::ffmpegWith(
        {"-i", from.string(), "-t", fmt::format("{}", motionSeconds), "-filter_complex",
         "fps=10,scale=960:-1,split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse", "-loop", "0",
         to.string()});
}

struct ToolTimes {
    double stills = 0;
    double clips = 0;
    double gifs = 0;
    double lyricClips = 0;
    double copies = 0;
    double verticals = 0;
    // motionPass groups everything derived from the motion clips, the counterpart of phase 3.
    double motionPass() const { return clips + gifs + lyricClips + copies; }
    double total() const { return stills + motionPass() + verticals; }
};

// Runs ffmpeg steps one after another and sums their times. The steps are: one still pass, then
// for each motion its clip from the master, the clip's GIF, for lyric motions a subtitled clip and
// its GIF, and a copy per vertical format. The three verticals come last.
ToolTimes ffmpegEquivalent(const fs::path& master, const fs::path& folder, const fs::path& log) {
    fs::create_directories(folder);
    ToolTimes times;
    times.stills = bench::runTimed(ffmpegStills(master, folder), log);
    const std::vector<SocialFormat> copyFormats = ExportOptions{}.verticalSocialFormats();
    for (int i = 0; i < motionCount; ++i) {
        const fs::path clip = folder / fmt::format("clip-{:02}.mp4", i);
        times.clips += bench::runTimed(
            bench::ffmpegWith(joined({"-ss", fmt::format("{}", motionStart(i)), "-i", master.string(), "-t",
                                      fmt::format("{}", motionSeconds), "-map", "0:v:0", "-map", "0:a:0"},
                                     joined(systemExportSettings, {clip.string()}))),
            log);
        times.gifs += bench::runTimed(gifArguments(clip, folder / fmt::format("clip-{:02}.gif", i)), log);
        if (hasLyrics(i)) {
            const fs::path subtitles = folder / fmt::format("lyric-{:02}.srt", i);
            // The cue runs 0 to 4 s, matching motionSeconds.
            std::ofstream(subtitles) << fmt::format("1\n00:00:00,000 --> 00:00:04,000\n{}\n", lyricLine(i));
            const fs::path lyricClip = folder / fmt::format("lyric-{:02}.mp4", i);
            times.lyricClips += bench::runTimed(
                bench::ffmpegWith({"-i", clip.string(), "-vf",
                                   fmt::format("fps=24,subtitles={}", subtitles.string()), "-c:v", "libx264",
                                   "-profile:v", "high", "-b:v", "8M", "-g", "24", "-bf", "0", "-c:a", "aac",
                                   "-b:a", "192k", lyricClip.string()}),
                log);
            times.gifs +=
                bench::runTimed(gifArguments(lyricClip, folder / fmt::format("lyric-{:02}.gif", i)), log);
        }
        for (std::size_t f = 0; f < copyFormats.size(); ++f) {
            // Scaling with force_original_aspect_ratio=increase makes the frame cover the format,
            // and the crop then trims the overflow to exactly width by height.
            const int width = pixelWidth(copyFormats[f]);
            const int height = pixelHeight(copyFormats[f]);
            times.copies += bench::runTimed(
                bench::ffmpegWith(joined(
                    {"-i", clip.string(), "-vf",
                     fmt::format("fps=24,scale={0}:{1}:force_original_aspect_ratio=increase,crop={0}:{1}",
                                 width, height)},
                    joined(systemExportSettings,
                           {(folder / fmt::format("copy-{:02}-{}.mp4", i, f)).string()}))),
                log);
        }
    }
    // trunc(ih * 9 / 32) * 2 is the even width nearest below a 9:16 crop. On 1080 rows:
    // trunc(303.75) * 2 = 606, so 606x1080 is scaled to 1080x1920.
    for (int i = 0; i < verticalCount; ++i)
        times.verticals +=
            bench::runTimed(bench::ffmpegWith({"-ss",
                                               fmt::format("{}", 20 + i * 60),
                                               "-t",
                                               fmt::format("{}", verticalSeconds),
                                               "-i",
                                               master.string(),
                                               "-map",
                                               "0:v:0",
                                               "-map",
                                               "0:a:0",
                                               "-vf",
                                               "fps=24,crop=trunc(ih*9/32)*2:ih,scale=1080:1920",
                                               "-c:v",
                                               "libx264",
                                               "-profile:v",
                                               "high",
                                               "-b:v",
                                               "8M",
                                               "-g",
                                               "24",
                                               "-bf",
                                               "0",
                                               "-c:a",
                                               "aac",
                                               "-b:a",
                                               "192k",
                                               "-ar",
                                               "48000",
                                               "-ac",
                                               "2",
                                               (folder / fmt::format("vertical-{}.mp4", i)).string()}),
                            log);
    return times;
}

std::string loadAverage() {
    // The first three fields are returned as text, unparsed.
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return fmt::format("{} {} {}", one, five, fifteen);
}

// The process's peak resident memory in MiB since the last reset.
double peakResidentMiB() {
    // Returns 0 when VmHWM is missing. substr(6) skips "VmHWM:", and stod reads the kB figure.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

// Peak memory of the still pass on a 4K master: stills prepared ahead of
// the writer are what grows with the picture size.
int runFourKStills(int roundCount) {
    constexpr int seconds = 20;
    constexpr int count = 60;
    const fs::path work = bench::makeWorkFolder();
    bench::isolateUserFolders(work);
    const fs::path log = work / "tools.log";
    const fs::path master = work / "master.mp4";
    fmt::print("{} cores; making the master ({} s, 3840x2160 at {} fps, H.264/AAC) in {} ...\n",
               std::thread::hardware_concurrency(), seconds, frameRate, work.string());
    std::fflush(stdout);
    bench::makeH264Master(master, fmt::format("testsrc2=size=3840x2160:rate={}", frameRate), seconds, log);
    bench::warm(master);
    QuillmarkProject project;
    project.artist = "Bench";
    project.song = "Stills";
    project.sourceWidth = 3840;
    project.sourceHeight = 2160;
    project.sourceFrameRate = frameRate;
    project.sourceDuration = seconds;
    for (int i = 0; i < count; ++i) {
        CandidateFrame still;
        still.id = Uuid::random();
        // Each still sits in the middle of its third of a second. Still 0 is at 0.5 * 20 / 60 ≈
        // 0.17 s and still 59 at ≈ 19.83 s.
        still.timestamp = (i + 0.5) * seconds / count;
        still.isSelected = true;
        still.isHero = i % 10 < 3;
        still.cropMode = FrameCropMode::source;
        project.frames.push_back(still);
    }
    // Each upscale mode gets the full number of rounds, each with its own memory reset.
    for (const StillUpscale upscale : {StillUpscale::original, StillUpscale::lanczos}) {
        ExportOptions options;
        options.includeProofs = true;
        options.stillUpscale = upscale;
        for (int round = 0; round < roundCount; ++round) {
            const fs::path out = work / fmt::format("out-{}", round);
            fs::create_directories(out);
            // Reset the peak to what is resident now (the kernel's clear_refs 5).
            std::ofstream("/proc/self/clear_refs") << "5";
            // Right after the reset the peak equals what is resident, so this is the baseline for
            // the export's peak printed below.
            const double before = peakResidentMiB();
            std::size_t files = 0;
            const double wall = bench::timed([&] {
                files = MediaExporter::exportPack(master, out, project, StudioProfile{}, options,
                                                  LibraryLocations{}, std::nullopt, {}, {},
                                                  MediaExporter::PackExportEntryPoints{})
                            .files.size();
            });
            fmt::print(
                "{} round {}: {} stills of 3840x2160 with proofs and print sheets, {} files in {:.1f} s; "
                "peak resident memory {:.0f} MiB ({:.0f} MiB before the export)\n",
                menuTitle(upscale), round + 1, count, files, wall, peakResidentMiB(), before);
            std::fflush(stdout);
            // Removing the output makes every round export into an empty folder.
            fs::remove_all(out);
        }
    }
    fs::remove_all(work);
    return 0;
}

int run(int argc, char** argv) {
    // A copy of argv lets takeFlag remove the flags it finds, so rounds sees only the remaining
    // arguments.
    std::vector<char*> arguments(argv, argv + argc);
    const bool clipPassesOnly = bench::takeFlag(arguments, "--clip-passes");
    const bool fourKStills = bench::takeFlag(arguments, "--4k-stills");
    const int roundCount = bench::rounds(static_cast<int>(arguments.size()), arguments.data(),
                                         "quillmark_bench_pack_export [--clip-passes | --4k-stills]");
    if (!bench::onPath("ffmpeg")) {
        fmt::print(stderr, "ffmpeg is needed on PATH; nothing to compare with.\n");
        return 1;
    }
    // The 4K path returns before the three-minute master and the stems are made.
    if (fourKStills)
        return runFourKStills(roundCount);
    const fs::path work = bench::makeWorkFolder();
    bench::isolateUserFolders(work);
    const fs::path log = work / "tools.log";
    const fs::path master = work / "master.mp4";
    fmt::print("{} cores; making the master ({} s, 1920x1080 at {} fps, H.264/AAC) and stems in {} ...\n",
               std::thread::hardware_concurrency(), masterSeconds, frameRate, work.string());
    std::fflush(stdout);
    bench::makeH264Master(master, fmt::format("testsrc2=size=1920x1080:rate={}", frameRate), masterSeconds,
                          log);
    // Two stereo 16-bit WAV stems of sine tones, 440 Hz and 220 Hz at 48 kHz, each the master's
    // full length.
    for (const auto& [name, frequency] : {std::pair{"vocals.wav", 440}, std::pair{"instrumental.wav", 220}})
        bench::runTimed(bench::ffmpegWith({"-f", "lavfi", "-i",
                                           fmt::format("sine=frequency={}:sample_rate=48000", frequency),
                                           "-t", std::to_string(masterSeconds), "-ac", "2", "-c:a",
                                           "pcm_s16le", (work / name).string()}),
                        log);
    bench::warm(master);
    QuillmarkProject project = benchProject(work);
    // Clearing the frames removes every still and print sheet unit; the ffmpeg side is skipped
    // below.
    if (clipPassesOnly)
        project.frames.clear();

    std::optional<ExportRun> best;
    std::optional<ToolTimes> tool;
    for (int round = 0; round < roundCount; ++round) {
        fmt::print("round {}: load average before {}\n", round + 1, loadAverage());
        std::fflush(stdout);
        const fs::path out = work / fmt::format("out-{}", round);
        fs::create_directories(out);
        ExportRun ours = exportOnce(master, out, project);
        fs::remove_all(out);
        fmt::print("  export {:.1f} s, load average after {}\n", ours.seconds, loadAverage());
        std::fflush(stdout);
        // The round with the fastest total is kept whole, so its phase times are printed together.
        if (!best || ours.seconds < best->seconds)
            best = std::move(ours);
        if (clipPassesOnly)
            continue;
        const fs::path folder = work / fmt::format("ffmpeg-{}", round);
        const ToolTimes theirs = ffmpegEquivalent(master, folder, log);
        fs::remove_all(folder);
        fmt::print("  ffmpeg {:.1f} s, load average after {}\n", theirs.total(), loadAverage());
        std::fflush(stdout);
        // ffmpeg's best round is chosen by its own total, independently of which round was ours'
        // best.
        if (!tool || theirs.total() < tool->total())
            tool = theirs;
    }

    fmt::print("\nPack export, cold: {} stills ({} heroes), {} motions of {} s (every other with lyrics), {} "
               "verticals of {} s, transcript, stems, print sheets, contact sheet; {} files; best of {}\n",
               project.frames.size(), clipPassesOnly ? 0 : 30, motionCount, motionSeconds, verticalCount,
               verticalSeconds, best->files, roundCount);
    if (!best->skips.empty())
        fmt::print("Note: {} units were skipped or failed, e.g. \"{}\".\n", best->skips.size(),
                   best->skips.front());
    for (std::size_t phase = 0; phase < phases.size(); ++phase)
        fmt::print("  {:<42} {:8.2f} s  {:5.1f} %\n", phases[phase], best->phaseSeconds[phase],
                   100 * best->phaseSeconds[phase] / best->seconds);
    fmt::print("  {:<42} {:8.2f} s\n", "in all", best->seconds);
    // Without ffmpeg figures, which only --clip-passes leaves, no ratios are printed.
    if (!tool) {
        fmt::print("Load average at the end: {}\n", loadAverage());
        fs::remove_all(work);
        return 0;
    }
    fmt::print("ffmpeg, the same encodes one after another:\n");
    fmt::print("  {:<42} {:8.2f} s\n", "still grabs with social crops (-q:v 2)", tool->stills);
    fmt::print("  {:<42} {:8.2f} s\n", "master-sized clips", tool->clips);
    fmt::print("  {:<42} {:8.2f} s\n", "palette GIFs", tool->gifs);
    fmt::print("  {:<42} {:8.2f} s\n", "lyric clips with subtitles", tool->lyricClips);
    fmt::print("  {:<42} {:8.2f} s\n", "1080x1920 copies", tool->copies);
    fmt::print("  {:<42} {:8.2f} s\n", "verticals without captions", tool->verticals);
    fmt::print("  {:<42} {:8.2f} s\n", "in all", tool->total());
    const auto verdict = [](double ratio, double goal) { return ratio <= goal ? "met" : "missed"; };
    // Both ratios use our best round's total wall time.
    const double ofMaster = best->seconds / masterSeconds;
    const double ofTool = best->seconds / tool->total();
    fmt::print("Ratio to the master's {} s: {:.2f}x (goal <= {:.1f}x on 8 cores: {})\n", masterSeconds,
               ofMaster, masterGoal, verdict(ofMaster, masterGoal));
    fmt::print("Ratio to ffmpeg: {:.2f}x (goal <= {:.1f}x: {})\n", ofTool, ffmpegGoal,
               verdict(ofTool, ffmpegGoal));
    // Phase 1 is compared with the still grabs, phase 3 with the motion pass, and phase 5 with the
    // verticals.
    fmt::print("  by phase: stills {:.2f}x, motion clips {:.2f}x, verticals {:.2f}x\n",
               best->phaseSeconds[1] / tool->stills, best->phaseSeconds[3] / tool->motionPass(),
               best->phaseSeconds[5] / tool->verticals);
    fmt::print("Load average at the end: {}\n", loadAverage());
    fs::remove_all(work);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return quillmark::bench::runOffscreen(argc, argv, run);
}
