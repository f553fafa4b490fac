/*
 * Runs the whole pack end to end on real media. `RunPackMedia` builds a 20-s master with ffmpeg
 * and a song mixed from espeak-ng speech over a tone. It also builds the two stems and a shell
 * script that hands those stems back as split output. The model then starts with the real clip
 * exporter and a split hook pointed at that script. One test runs the pack to ready and checks
 * each output. The kill test respawns this same binary filtered to `RunPackKillChild`, whose run
 * writes status lines to a marker file, and sends `SIGKILL` once a chosen stage shows. It then
 * restarts the model on the same home and continues to ready. Parent and child share the media
 * folder and marker path through two environment variables.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <QImage>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "analysis/audio/AudioActionAnalyzer.h"
#include "analysis/audio/VocalStemSplitterRun.h"
#include "app/AppState.h"
#include "export/clips/MediaExporter.h"
#include "pipeline/PackStageWork.h"
#include "platform/media/AssetProbe.h"
#include "platform/system/grants/Bookmarks.h"
#include "stills/pictures/StillPaths.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

// Passed to `posix_spawn` so the child inherits the two variables set just before spawning.
extern char** environ;

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Set only around the spawn; the child test skips when either is missing, so an ordinary run of
// the binary skips it.
constexpr const char* mediaVariable = "QM_RUN_PACK_KILL_MEDIA";
constexpr const char* markerVariable = "QM_RUN_PACK_KILL_MARKER";

// The fixture's files in one folder: a 20-s 320×240 master, a song of speech
// over a tone, the two stems a Demucs stand-in hands back, and the stand-in.
struct RunPackMedia {
    fs::path folder;
    fs::path master() const { return folder / "master.mp4"; }
    fs::path song() const { return folder / "song.wav"; }
    fs::path voice() const { return folder / "voice.wav"; }
    fs::path band() const { return folder / "band.wav"; }
    // Named `python` inside a `bin` folder because `tools.python` is set to this path, so the
    // splitter runs the script where it would run the interpreter.
    fs::path demucs() const { return folder / "bin" / "python"; }

    // Order matters: `song.wav` is mixed from `voice.wav` and `band.wav`, which must exist first.
    void make() const {
        fs::create_directories(folder);
        test::makeMedia(folder, "master.mp4",
                        test::args({test::testPicture(20, 320, 240),
                                    test::testTone(20),
                                    {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"}}));
        const fs::path speech = folder / "speech.wav";
        // The sentence is quoted for the shell. It gives the recognizer real words, so the test
        // can expect a non-empty transcript.
        ASSERT_EQ(std::system(("espeak-ng -w '" + speech.string() +
                               "' 'I promise to love you and to hold you. Today and every day, in good "
                               "times and in bad. I will walk with you and sing with you.'")
                                  .c_str()),
                  0);
        // `apad=whole_dur=20` pads the speech with silence to the full 20 s; stereo at 44.1 kHz
        // matches the band stem.
        test::makeMedia(folder, "voice.wav",
                        {"-i", speech.string(), "-af", "apad=whole_dur=20", "-ac", "2", "-ar", "44100"});
        test::makeMedia(folder, "band.wav",
                        test::args({test::testTone(20), {"-af", "volume=0.3", "-ac", "2", "-ar", "44100"}}));
        // `normalize=0` keeps both inputs at their own level, and `duration=longest` keeps the mix
        // at 20 s.
        test::makeMedia(folder, "song.wav",
                        {"-i", voice().string(), "-i", band().string(), "-filter_complex",
                         "amix=inputs=2:duration=longest:normalize=0", "-ac", "2", "-ar", "44100"});
        // Its output folder is argument 9.
        test::writeTextFile(demucs(), "#!/bin/sh\nout=\"$9\"\nmkdir -p \"$out/htdemucs/mix\"\ncp '" +
                                          voice().string() + "' \"$out/htdemucs/mix/vocals.wav\"\ncp '" +
                                          band().string() + "' \"$out/htdemucs/mix/no_vocals.wav\"\n");
        // The script above copies `voice.wav` to `htdemucs/mix/vocals.wav` and `band.wav` to
        // `no_vocals.wav` under its output folder. Adding the owner permissions makes it
        // executable.
        fs::permissions(demucs(), fs::perms::owner_all, fs::perm_options::add);
    }

    // Only the measurements and the two bookmarks are filled, so `runPack` starts from analysis.
    QuillmarkProject project() const {
        // As an attached master leaves it: measured, not yet analysed.
        QuillmarkProject made = test::namedProject("Run pack");
        made.sourceDuration = 20;
        made.sourceWidth = 320;
        made.sourceHeight = 240;
        made.sourceBookmark = makeBookmark(master());
        made.audioBookmark = makeBookmark(song());
        return made;
    }

    // The model with the real engines and the Demucs stand-in.
    AppState& start(test::AppStateHarness& harness) const {
        // Only `cachedMotionClip` is replaced; it forwards to `MediaExporter` so that the clips
        // are real files.
        AppServices services;
        services.engines.cachedMotionClip = [](const fs::path& file, const Uuid& id, double start,
                                               double duration, const std::optional<fs::path>& cache,
                                               std::stop_token stop) {
            return MediaExporter::cachedMotionClip(file, id, start, duration, cache, std::move(stop));
        };
        AppState& model = harness.startLoaded(services);
        // Set after load and before `runPack`. An empty `stemToolProblem` means no problem, so the
        // split step runs.
        PackStageWork& work = AppStateTestAccess::packStageWork(model);
        work.stemToolProblem = [] { return std::optional<VocalStemSplitterError>(); };
        // Captures the paths by value. Each call recreates `runs` and reports the model as
        // installed on the CPU device, so the split never depends on the machine's tools.
        work.splitStems = [python = demucs(), runs = folder / "runs"](
                              const Uuid& id, const fs::path& source,
                              const VocalStemSplitter::UpdateHandler& onUpdate, std::stop_token stop) {
            VocalStemSplitter::StemSplitTools tools;
            tools.python = python;
            tools.modelInstalled = true;
            tools.devices = {"cpu"};
            tools.temporaryFolder = runs;
            fs::create_directories(runs);
            return VocalStemSplitter::split(id, source, onUpdate, std::move(stop), tools);
        };
        return model;
    }
};

// True as soon as the project exists and has left `analyzing`, whether ready or failed, so callers
// check the phase afterwards. Gives up after 300 s.
bool waitUntilSettled(AppState& model, const Uuid& id) {
    return test::runEventsUntil(
        [&] {
            const QuillmarkProject* project = model.project(id);
            return project != nullptr && project->phase != JobPhase::analyzing;
        },
        300s);
}

// Every still file the project names decodes (its "Full" copy too, when there is one).
void expectStillFilesDecode(const QuillmarkProject& project) {
    for (const auto& frame : project.frames) {
        EXPECT_FALSE(QImage(QString::fromStdString(frame.thumbnailPath)).isNull()) << frame.thumbnailPath;
        // The full copy is checked only when `fullStillURL` yields a path and that file exists.
        if (const auto full = StillPixels::fullStillURL(frame.thumbnailPath); full && fs::exists(*full))
            EXPECT_FALSE(QImage(QString::fromStdString(full->string())).isNull()) << *full;
    }
}

class RunPackTest : public test::TempHomeTest {
  protected:
    void SetUp() override {
        // Each check skips before the costly media is made; ffmpeg, espeak-ng and the pocketsphinx
        // model are all needed.
        QM_REQUIRE_FFMPEG();
        if (std::system("command -v espeak-ng >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "espeak-ng is needed to make the song's words";
        const auto recognizer = AudioActionAnalyzer::makeRecognizer();
        if (!recognizer || !recognizer->isAvailable())
            GTEST_SKIP() << "the pocketsphinx US English model is not installed";
        media.folder = temp.home() / "media";
        media.make();
        // The fixture keeps its own copy for the id; `stored()` reads the model's current one.
        project = media.project();
        PersistedState stored;
        stored.projects = {project};
        test::writeLibrary(stored);
    }

    const QuillmarkProject& stored() { return *harness.model->project(project.id); }

    RunPackMedia media;
    test::AppStateHarness harness;
    QuillmarkProject project;
};

TEST_F(RunPackTest, RunPackEndsReadyWithEveryPartOfThePack) {
    AppState& model = media.start(harness);
    model.packJob().runPack();
    // Right after the call the phase must already be `analyzing`; otherwise the status message
    // tells why the start was refused.
    ASSERT_EQ(stored().phase, JobPhase::analyzing) << model.statusMessage();
    ASSERT_TRUE(waitUntilSettled(model, project.id)) << model.statusMessage();
    ASSERT_EQ(stored().phase, JobPhase::ready) << stored().lastError.value_or(model.statusMessage());

    const QuillmarkProject& done = stored();
    ASSERT_FALSE(done.frames.empty());
    expectStillFilesDecode(done);
    EXPECT_TRUE(std::any_of(done.frames.begin(), done.frames.end(),
                            [](const CandidateFrame& frame) { return frame.isHero; }));
    EXPECT_EQ(done.sourceWidth, 320);
    EXPECT_NEAR(done.sourceDuration, 20, 0.5);

    EXPECT_FALSE(done.vocalStemPath.empty());
    EXPECT_FALSE(done.transcript.empty()) << "the words of the song";
    EXPECT_FALSE(done.audioEnergy.empty());

    // Only motions with a file are counted; each file must probe longer than 0.5 s.
    int clips = 0;
    for (const auto& motion : done.motions) {
        if (motion.filePath.empty())
            continue;
        ++clips;
        EXPECT_GT(media::probeAsset(motion.filePath).longestDuration(), 0.5) << motion.filePath;
    }
    EXPECT_GT(clips, 0);
    EXPECT_FALSE(done.socialSections.empty());
    EXPECT_FALSE(done.socialVersions.empty());
    EXPECT_EQ(done.progress, 1.0);
    EXPECT_FALSE(model.statusMessage().empty());
    // A finished pack leaves no step that can be skipped.
    EXPECT_FALSE(model.packJob().state().skippableStep);

    harness.waitForWrites();
    // After the pending writes, the library on disk holds the same ready project and transcript.
    const PersistedState saved = test::readLibrary();
    ASSERT_EQ(saved.projects.size(), 1u);
    EXPECT_EQ(saved.projects[0].phase, JobPhase::ready);
    EXPECT_EQ(saved.projects[0].transcript, done.transcript);
}

// The child of the kill test: runs the pack (or continues it) in the
// parent's home and writes every status line to the marker until killed.
TEST(RunPackKillChild, RunsThePackUntilKilled) {
    const char* folder = std::getenv(mediaVariable);
    const char* marker = std::getenv(markerVariable);
    if (folder == nullptr || marker == nullptr)
        GTEST_SKIP() << "runs only as the child process of the Run pack kill test";
    // Only `folder` is set; `make()` is not called, because the parent already built the files.
    RunPackMedia media{folder};
    test::AppStateHarness harness;
    AppState& model = media.start(harness);
    // Opened for appending, with `std::endl` flushing each line, so the parent sees every status
    // before the kill.
    std::ofstream lines(marker, std::ios::app);
    QObject::connect(&model, &AppState::statusMessageChanged,
                     [&] { lines << model.statusMessage() << std::endl; });
    ASSERT_FALSE(model.projects().empty());
    const Uuid id = model.projects().front().id;
    model.packJob().runPack();
    // The started job on disk before anything else happens.
    harness.runDebouncedSave();
    lines << "started" << std::endl;
    ASSERT_TRUE(waitUntilSettled(model, id));
    lines << "ended" << std::endl;
}

// Returns the whole file as text, or an empty string when it cannot be opened, as when the child
// has not yet created the marker.
std::string contents(const fs::path& file) {
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

TEST_F(RunPackTest, AKilledRunLeavesAWholeLibraryThatContinuesToReady) {
    // A fresh seed each run, shown in the trace so that a failing kill delay can be replayed.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(fmt::format("seed {}", seed));
    std::mt19937 random(seed);
    // A status line that shows the stage runs (scoring shows hero stills
    // when the pack marks heroes).
    const std::vector<std::string> stages{"stills  ", "Splitting stems", "Transcribing lyrics",
                                          "Building clips"};
    // One round per stage; each round kills the child while a later stage is running.
    for (std::size_t round = 0; round < stages.size(); ++round) {
        SCOPED_TRACE(fmt::format("killed in \"{}\"", stages[round]));
        // A new project each round, so no stems of an earlier round are in its cache.
        PersistedState fresh;
        // A new project each round, so its id starts with no cached stems.
        fresh.projects = {media.project()};
        test::writeLibrary(fresh);
        const fs::path marker = temp.home() / fmt::format("marker-{}", round);
        ::setenv(mediaVariable, media.folder.c_str(), 1);
        ::setenv(markerVariable, marker.c_str(), 1);
        // The running test binary, found through Linux's `/proc/self/exe`.
        std::string self = fs::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=RunPackKillChild.*";
        char* arguments[] = {self.data(), filter.data(), nullptr};
        pid_t child = 0;
        // The variables are unset right after the spawn, so later rounds and tests in this process
        // do not see them.
        const int spawned = ::posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environ);
        ::unsetenv(mediaVariable);
        ::unsetenv(markerVariable);
        ASSERT_EQ(spawned, 0);

        // The child's own process: its status lines come through the file.
        const auto limit = std::chrono::steady_clock::now() + 240s;
        // Polls every 5 ms for the stage text after "started", so status lines from before the
        // save do not count. It stops early once the child writes "ended".
        bool reached = false;
        while (!reached && std::chrono::steady_clock::now() < limit) {
            const std::string seen = contents(marker);
            const auto started = seen.find("started");
            reached = started != std::string::npos && seen.find(stages[round], started) != std::string::npos;
            if (seen.find("ended") != std::string::npos)
                break;
            std::this_thread::sleep_for(5ms);
        }
        // Waits a random 0–399 ms so the kill lands at varying points within the stage.
        if (reached)
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
        ::kill(child, SIGKILL);
        // `waitpid` reaps the killed child before the home is reopened.
        int status = 0;
        ::waitpid(child, &status, 0);
        // Checked only after the kill, so a failed round never leaves the child running.
        ASSERT_TRUE(reached) << "the child never showed the stage; it showed:\n" << contents(marker);

        // A new harness loads the library the killed child left behind in the shared home.
        test::AppStateHarness restarted;
        AppState& model = media.start(restarted);
        ASSERT_EQ(model.projects().size(), 1u);
        const QuillmarkProject& loaded = model.projects().front();
        EXPECT_EQ(model.selectedProjectID(), loaded.id);
        // The interrupted message shows that the loaded project was recognised as a run that did
        // not finish.
        EXPECT_EQ(model.statusMessage(), AppState::interruptedMessage);
        expectStillFilesDecode(loaded);

        // Resumes the interrupted project, which must then reach ready with every still file still
        // decoding.
        model.packJob().continuePack();
        ASSERT_TRUE(waitUntilSettled(model, loaded.id)) << model.statusMessage();
        EXPECT_EQ(model.project(loaded.id)->phase, JobPhase::ready)
            << model.project(loaded.id)->lastError.value_or(model.statusMessage());
        expectStillFilesDecode(*model.project(loaded.id));
    }
}

} // namespace
} // namespace quillmark
