// Times one Run pack with the Full Release Pack defaults on a 3-minute
// 1920x1080 H.264 master and a song of spoken words over tones, stage by
// stage (taken at the driver's stage boundaries), then the whole job as a
// ratio of the master's 180 s and of one `ffmpeg -f null` decode of it. The
// stems stage takes whatever path this computer offers (Demucs when
// installed, else its notice). Goal: the job within the master's running
// time on 8 cores.
// Usage:
//   quillmark_bench_run_pack [--rounds N]
// With more rounds the fastest job is reported.

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <fmt/format.h>

#include "ToolRun.h"
#include "app/AppState.h"
#include "app/library/LibraryFile.h"
#include "app/pack/PackJobController.h"
#include "export/clips/MediaExporter.h"
#include "pipeline/PackStageWork.h"
#include "platform/system/grants/Bookmarks.h"

namespace fs = std::filesystem;
using namespace quillmark;

namespace {

// The master's length in seconds is used as the song length, the project's duration and the
// denominator of every real-time ratio printed below.
constexpr int masterSeconds = 180;

// The labels are what the stage printout shows, and main matches the "finish" label to leave that
// stage out of its sum; "?" covers any value outside these cases.
std::string stageName(PackStage stage) {
    switch (stage) {
    case PackStage::picture:
        return "scoring";
    case PackStage::stems:
        return "stems";
    case PackStage::lyrics:
        return "lyrics and energy";
    case PackStage::clips:
        return "clips";
    case PackStage::finish:
        return "finish";
    }
    return "?";
}

// espeak-ng speaks the text into a WAV, then ffmpeg loops it endlessly (-stream_loop -1) and mixes
// it with a 220 Hz tone at 0.2 volume. normalize=0 keeps each input's level. Both the tone's
// duration and -t cut the result at masterSeconds, giving a stereo 44.1 kHz AAC file.
fs::path makeSong(const fs::path& work) {
    const fs::path speech = work / "speech.wav";
    bench::runTimed({"espeak-ng", "-w", speech.string(),
                     "I promise to love you and to hold you. Today and every day, in good times and in bad. "
                     "We came here tonight to sing, to dance, and to remember this song for the rest of our "
                     "lives. Hold my hand and never let it go."},
                    work / "speech.log");
    const fs::path song = work / "song.m4a";
    bench::runTimed(
        bench::ffmpegWith({"-stream_loop", "-1", "-i", speech.string(), "-f", "lavfi", "-i",
                           fmt::format("sine=frequency=220:duration={}", masterSeconds), "-filter_complex",
                           "[0:a]volume=1.0[s];[1:a]volume=0.2[t];[s][t]amix=inputs=2:duration=shortest:"
                           "normalize=0",
                           "-t", std::to_string(masterSeconds), "-ac", "2", "-ar", "44100", "-c:a", "aac",
                           song.string()}),
        work / "song.log");
    return song;
}

// The observer and main share this, so every access takes the mutex. An empty current means no
// stage is open, and last is the moment the open stage began.
struct StageTimes {
    std::mutex mutex;
    std::vector<std::pair<std::string, double>> stages;
    std::chrono::steady_clock::time_point last;
    std::string current;
};

} // namespace

int main(int argc, char** argv) {
    try {
        const int rounds = bench::rounds(argc, argv, "quillmark_bench_run_pack");
        if (!bench::onPath("ffmpeg") || !bench::onPath("espeak-ng"))
            throw std::runtime_error("ffmpeg and espeak-ng are needed on PATH.");
        const fs::path work = bench::makeWorkFolder();
        bench::isolateUserFolders(work);
        QCoreApplication application(argc, argv);

        fmt::print("Making a {} s 1920x1080 H.264 master and a song ...\n", masterSeconds);
        const fs::path master = work / "master.mp4";
        bench::makeH264Master(master, "testsrc2=size=1920x1080:rate=30", masterSeconds, work / "master.log");
        const fs::path song = makeSong(work);
        bench::warm(master);
        const double decode = bench::runTimed(bench::ffmpegWith({"-i", master.string(), "-f", "null", "-"}),
                                              work / "decode.log");
        fmt::print("ffmpeg decode of the master: {:.1f} s\n", decode);

        // Set from the first round's total, then lowered to the fastest, so it is never compared
        // against its starting zero.
        double best = 0;
        for (int round = 0; round < rounds; ++round) {
            QuillmarkProject project;
            project.artist = "Bench";
            project.preset = PackPreset::full;
            // As an attached master leaves it: measured, not yet analysed.
            project.sourceDuration = masterSeconds;
            project.sourceWidth = 1920;
            project.sourceHeight = 1080;
            project.sourceBookmark = makeBookmark(master);
            project.audioBookmark = makeBookmark(song);
            PersistedState state;
            state.projects = {project};
            bool didBackup = false;
            // The library folder is emptied and rewritten each round, so the app loads exactly
            // this one project and no state from a previous round.
            fs::remove_all(libraryFileURL().parent_path());
            writeLibraryFile(libraryFileURL().parent_path(), encodeLibrary(state), didBackup);

            StageTimes times;
            // Each boundary closes the open stage with the time since last, then opens the new
            // stage unless ended is true. For example, scoring starting at 0 s and stems starting
            // at 12 s records ("scoring", 12).
            auto observer = [&times](PackStage stage, bool ended) {
                std::lock_guard lock(times.mutex);
                const auto now = std::chrono::steady_clock::now();
                if (!times.current.empty())
                    times.stages.emplace_back(times.current,
                                              std::chrono::duration<double>(now - times.last).count());
                times.current = ended ? std::string() : stageName(stage);
                times.last = now;
            };
            // The observer is installed before runPack so the first stage boundary is caught. Each
            // round replaces it with one that captures that round's times.
            setStandardStageBoundary(observer);
            AppServices services;
            services.engines.cachedMotionClip = [](const fs::path& file, const Uuid& id, double start,
                                                   double duration, const std::optional<fs::path>& folder,
                                                   std::stop_token stop) {
                return MediaExporter::cachedMotionClip(file, id, start, duration, folder, std::move(stop));
            };
            AppState model(services);
            // One loop serves twice: first it waits for the library load, then it waits for the
            // job to leave the analyzing phase.
            QEventLoop loop;
            QObject::connect(&model, &AppState::libraryLoaded, &loop, &QEventLoop::quit);
            // The signal may already have fired before the connect, so waiting only when the
            // library is not loaded keeps exec from blocking forever.
            if (!model.libraryFile().libraryLoaded)
                loop.exec();

            const auto started = std::chrono::steady_clock::now();
            // The loop quits once the project is gone or its phase is anything but analyzing,
            // whether the job succeeded or not.
            QObject::connect(&model, &AppState::projectChanged, &loop, [&] {
                const QuillmarkProject* running = model.project(project.id);
                if (running == nullptr || running->phase != JobPhase::analyzing)
                    loop.quit();
            });
            model.packJob().runPack();
            loop.exec();
            const double total =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

            const QuillmarkProject* done = model.project(project.id);
            fmt::print("Round {}: {} — {}\n", round + 1,
                       done != nullptr ? std::string(rawValue(done->phase)) : std::string("gone"),
                       model.statusMessage());
            // This sums every stage except finish, because finish is recorded only once the job
            // ends on the main thread.
            double staged = 0;
            {
                std::lock_guard lock(times.mutex);
                for (const auto& [name, seconds] : times.stages) {
                    if (name == "finish")
                        continue;
                    fmt::print("  {:<18} {:7.1f} s\n", name, seconds);
                    staged += seconds;
                }
            }
            // The finish ends on the main thread with the job; its time is what the stages leave.
            fmt::print("  {:<18} {:7.1f} s\n", "finish", total - staged);
            if (model.packJob().state().stemSplitNotice)
                fmt::print("  stems path: {}\n", *model.packJob().state().stemSplitNotice);
            fmt::print(
                "  whole job          {:7.1f} s = {:.2f}x the master's {} s, {:.1f}x one ffmpeg decode\n",
                total, total / masterSeconds, masterSeconds, total / decode);
            // The fastest job over all rounds is kept for the final line.
            best = round == 0 ? total : std::min(best, total);
        }
        // The last observer captures a StageTimes local to the loop, so the boundary is cleared
        // once that StageTimes is out of scope.
        setStandardStageBoundary({});
        fmt::print("Best job: {:.1f} s ({:.2f}x real time; goal at most 1.0x on 8 cores)\n", best,
                   best / masterSeconds);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
