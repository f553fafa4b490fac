/*
 * Runs the whole stem split against a shell script posing as the Python interpreter. The script
 * records its arguments, environment and run folder, and then acts out a result for the requested
 * device. The tests check that the GPU is tried before the CPU, how failures are classified from
 * the tool's output, the fall-back to the centre channel, cancellation of a hanging tool and
 * clean-up of the run folders. They also check how the interpreter and model are found and how a
 * failure line is picked from the output.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <csignal>

#include "analysis/audio/StemAudioFixtures.h"
#include "analysis/audio/VocalStemSplitterRun.h"
#include "platform/foundation/Cancelled.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace VocalStemSplitter;
using test::tone;
using test::writeWave;

// Reads the whole file as bytes, so the copied stems can be compared with their sources exactly.
std::string contents(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Owner read, write and execute are added so the split can run the script as a program.
fs::path writeScript(const fs::path& path, const std::string& body) {
    test::writeTextFile(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    return path;
}

// A stand-in for the separation tool's interpreter. It records its
// arguments, then runs the body for its device ($7) with $out and $mix set;
// `stems` copies a ready-made pair below the output folder.
class StemSplitRunTest : public test::TempHomeTest {
  protected:
    // work holds the fixtures and what the script records. runs is the temporary folder for run
    // folders, and tests check that it is empty afterwards.
    fs::path work = temp.home() / "work";
    fs::path runs = temp.home() / "runs";
    fs::path source;
    // The mutex guards signals, since the cancel test shows updates also come from the log
    // follower.
    std::vector<StemSplitSignal> signals;
    UpdateHandler record = [this](const StemSplitSignal& signal) {
        std::lock_guard lock(mutex);
        signals.push_back(signal);
    };
    std::mutex mutex;
    Uuid project = Uuid::random();

    // The voice is a 440 Hz tone with a faint 700 Hz on the left only, and the band is 110 Hz. The
    // song has 440 Hz on both channels, 220 Hz on the left and 330 Hz on the right.
    void SetUp() override {
        fs::create_directories(runs);
        writeWave(work / "voice.wav", 2,
                  [](double t, int c) { return tone(t, 440, 0.3) + (c ? 0 : tone(t, 700, 0.02)); });
        writeWave(work / "band.wav", 2, [](double t, int) { return tone(t, 110, 0.3); });
        // Voice in the middle, a different tone on each side.
        source = writeWave(work / "song.wav", 2, [](double t, int c) {
            return tone(t, 440, 0.3) + (c == 0 ? tone(t, 220, 0.2) : tone(t, 330, 0.2));
        });
    }

    // STEMS in a body copies voice.wav and band.wav into $out/htdemucs/mix as vocals.wav and
    // no_vocals.wav.
    StemSplitTools tools(const std::string& cudaBody, const std::string& cpuBody) {
        const std::string stems = "mkdir -p \"$out/htdemucs/mix\"; cp '" + (work / "voice.wav").string() +
                                  "' \"$out/htdemucs/mix/vocals.wav\"; cp '" + (work / "band.wav").string() +
                                  "' \"$out/htdemucs/mix/no_vocals.wav\"";
        // Every STEMS token, five characters long, is replaced in turn until none is left.
        auto expand = [&](std::string body) {
            for (std::size_t at; (at = body.find("STEMS")) != std::string::npos;)
                body.replace(at, 5, stems);
            return body;
        };
        // $7 is the device, $9 the output folder and ${10} the mix. The script writes one argument
        // per line to args-<device>, the two variables to env-<device>, and the listing of the
        // output folder's parent to run-<device>. It then runs the CUDA body or, for any other
        // device, the CPU body.
        const std::string script = "out=\"$9\"; mix=\"${10}\"; printf '%s\\n' \"$@\" > '" + work.string() +
                                   "/args-'\"$7\"; echo \"$PYTHONUNBUFFERED $PYTHONIOENCODING\" > '" +
                                   work.string() + "/env-'\"$7\"; ls \"$(dirname \"$out\")\" > '" +
                                   work.string() + "/run-'\"$7\"\nif [ \"$7\" = cuda ]; then\n" +
                                   expand(cudaBody) + "\nelse\n" + expand(cpuBody) + "\nfi\n";
        StemSplitTools result;
        result.python = writeScript(work / "bin/python", script);
        result.modelInstalled = true;
        result.temporaryFolder = runs;
        result.terminateGrace = std::chrono::milliseconds(300);
        return result;
    }

    // An args file exists only if the script actually ran for that device.
    bool attempted(const std::string& device) { return fs::exists(work / ("args-" + device)); }

    // Returns the error that split throws, and a split that succeeds fails the test.
    VocalStemSplitterError splitFails(const StemSplitTools& with) {
        try {
            split(project, source, record, {}, with);
        } catch (const VocalStemSplitterError& error) {
            return error;
        }
        ADD_FAILURE() << "the split succeeded";
        return VocalStemSplitterError::noAudio();
    }

    bool signalled(const StemSplitSignal& wanted) {
        std::lock_guard lock(mutex);
        return std::find(signals.begin(), signals.end(), wanted) != signals.end();
    }
};

// A Python-style traceback on standard error, with a header, a frame line and caret lines.
const std::string traceback =
    "echo 'Traceback (most recent call last):' >&2; echo '  File \"demucs/api.py\", "
    "line 9' >&2; echo '    raise' >&2; echo '    ^^^^^' >&2; ";

// The GPU body prints progress and copies the stems, so the CPU body, which would fail, is never
// run.
TEST_F(StemSplitRunTest, TheToolsStemsOnTheFirstDeviceAreTheResult) {
    const auto pair = split(project, source, record, {},
                            tools("echo ' 50%|#####     | 1.0/2.0 [00:01<00:01]' >&2; STEMS", "exit 1"));
    // The tool's no_vocals.wav ends up in the cache as instrumental.wav.
    EXPECT_EQ(pair.first, cacheFolder(project) / "vocals.wav");
    EXPECT_EQ(pair.second, cacheFolder(project) / "instrumental.wav");
    EXPECT_EQ(contents(pair.first), contents(work / "voice.wav"));
    EXPECT_EQ(contents(pair.second), contents(work / "band.wav"));
    EXPECT_FALSE(attempted("cpu"));

    // The argument vector, item by item, and the environment.
    const std::string args = contents(work / "args-cuda");
    std::vector<std::string> lines;
    std::istringstream stream(args);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    // The ten arguments are the seven fixed ones, then -o, the output folder and the mix path.
    ASSERT_EQ(lines.size(), 10u);
    const std::vector<std::string> head(lines.begin(), lines.begin() + 7);
    EXPECT_EQ(head, (std::vector<std::string>{"-m", "demucs", "--two-stems=vocals", "-n", "htdemucs",
                                              "--device", "cuda"}));
    EXPECT_EQ(lines[7], "-o");
    EXPECT_EQ(fs::path(lines[8]).filename(), "out");
    EXPECT_EQ(fs::path(lines[9]).filename(), "mix.wav");
    // The output folder sits in a run folder named Quillmark-Demucs-… directly under the temporary
    // folder.
    EXPECT_EQ(fs::path(lines[8]).parent_path().parent_path(), runs);
    EXPECT_TRUE(fs::path(lines[8]).parent_path().filename().string().starts_with("Quillmark-Demucs-"));
    // The script wrote "$PYTHONUNBUFFERED $PYTHONIOENCODING", so this expects 1 and utf-8.
    EXPECT_EQ(contents(work / "env-cuda"), "1 utf-8\n");
    EXPECT_TRUE(fs::is_empty(runs)); // the run folder is gone

    EXPECT_TRUE(signalled(StemSplitPreparing{"Writing the mix"}));
    EXPECT_TRUE(signalled(StemSplitPreparing{"GPU"}));
    EXPECT_FALSE(signalled(StemSplitPreparing{"Center channel"}));
}

// The GPU run fails with a CUDA error, so the CPU runs next and produces the stems.
TEST_F(StemSplitRunTest, AFailedGpuAttemptIsFollowedByTheCpu) {
    const auto pair =
        split(project, source, record, {},
              tools(traceback + "echo 'RuntimeError: CUDA out of memory' >&2; exit 1", "STEMS"));
    EXPECT_EQ(contents(pair.first), contents(work / "voice.wav"));
    EXPECT_TRUE(signalled(StemSplitPreparing{"CPU"}));
    // Each attempt had its own pair of log files beside the output folder.
    const std::string cpuRun = contents(work / "run-cpu");
    // When the CPU ran, the GPU attempt's logs were still beside the output folder and the mix.
    for (const char* name : {"demucs-cuda-stdout.txt", "demucs-cuda-stderr.txt", "demucs-cpu-stdout.txt",
                             "demucs-cpu-stderr.txt", "mix.wav", "out"})
        EXPECT_NE(cpuRun.find(name), std::string::npos) << name;
}

// A missing demucs module or model stops at the GPU attempt. Other errors go on to the CPU, and
// the message comes from the CPU's output. A death by SIGKILL counts as the process dying too.
TEST_F(StemSplitRunTest, FailuresAreClassifiedFromTheToolsOutput) {
    struct Case {
        std::string body;
        VocalStemSplitterError expected;
        bool cpuTried;
    };
    const Case cases[] = {
        {"echo \"ModuleNotFoundError: No module named 'demucs'\" >&2; exit 1",
         VocalStemSplitterError::missingTool(), false},
        {"echo 'huggingface_hub: 404 Client Error' >&2; exit 1", VocalStemSplitterError::missingModel(),
         false},
        {"echo 'Could not find pre-trained model htdemucs' >&2; exit 1",
         VocalStemSplitterError::missingModel(), false},
        {traceback + "echo \"RuntimeError: it broke on $7\" >&2; exit 1",
         VocalStemSplitterError::processDied("RuntimeError: it broke on cpu"), true},
        // Dying by a signal is a quit too.
        {"echo \"Segmentation fault on $7\" >&2; kill -9 $$",
         VocalStemSplitterError::processDied("Segmentation fault on cpu"), true},
    };
    for (const Case& c : cases) {
        // The CPU record is removed for each case, because attempted only looks for the file.
        fs::remove_all(work / "args-cpu");
        const VocalStemSplitterError error = splitFails(tools(c.body, c.body));
        EXPECT_EQ(error, c.expected) << error.what();
        EXPECT_EQ(attempted("cpu"), c.cpuTried) << c.body;
        EXPECT_TRUE(fs::is_empty(runs));
    }
}

// The message expected is the standard-output line, while output() still holds the standard-error
// text.
TEST_F(StemSplitRunTest, ProcessDiedKeepsTheToolsOutputForTheFailureLog) {
    const VocalStemSplitterError error =
        splitFails(tools("exit 3", "echo 'progress 10%'; echo 'Killed: out of memory' >&2; exit 3"));
    EXPECT_EQ(error, VocalStemSplitterError::processDied("progress 10%"));
    EXPECT_NE(error.output().find("Killed: out of memory"), std::string::npos);
}

// Both devices exit 0 without writing stems, so the centre-channel split is used. Its stems must
// look separated and be cached.
TEST_F(StemSplitRunTest, MissingStemsFallBackToTheCenterChannel) {
    // Exit 0 without "no_vocals.wav" on both devices.
    const auto pair = split(project, source, record, {}, tools("exit 0", "exit 0"));
    EXPECT_TRUE(signalled(StemSplitPreparing{"Center channel"}));
    EXPECT_TRUE(looksSeparated(pair.first, pair.second));
    EXPECT_TRUE(cachedStems(project).has_value());
    EXPECT_TRUE(fs::is_empty(runs));
}

// Both channels of this source are the same, so the centre-channel instrumental would be silent.
// The GPU body offers the mix itself as its instrumental. The expected result is notSeparated,
// with both stem files removed and the cache folder left in place.
TEST_F(StemSplitRunTest, UnseparatedCenterChannelStemsAreRemoved) {
    // The same signal on both channels leaves nothing at the sides.
    source = writeWave(work / "mono-song.wav", 2, [](double t, int) { return tone(t, 440, 0.3); });
    const VocalStemSplitterError error =
        splitFails(tools("STEMS; cp \"$mix\" \"$out/htdemucs/mix/no_vocals.wav\"", "exit 0"));
    EXPECT_EQ(error, VocalStemSplitterError::notSeparated());
    EXPECT_TRUE(fs::exists(cacheFolder(project)));
    EXPECT_FALSE(fs::exists(cacheFolder(project) / "vocals.wav"));
    EXPECT_FALSE(fs::exists(cacheFolder(project) / "instrumental.wav"));
}

// With neither interpreter nor model, the missing interpreter is reported, and the cache folder
// already exists but is empty. A missing model alone also stops the split before any device is
// tried.
TEST_F(StemSplitRunTest, NoInterpreterOrNoModelStopsBeforeRunning) {
    StemSplitTools none = tools("STEMS", "STEMS");
    none.python.reset();
    none.modelInstalled = false;
    EXPECT_EQ(splitFails(none), VocalStemSplitterError::missingTool()); // the interpreter comes first
    EXPECT_TRUE(fs::is_directory(cacheFolder(project)));
    EXPECT_TRUE(fs::is_empty(cacheFolder(project)));

    StemSplitTools noModel = tools("STEMS", "STEMS");
    noModel.modelInstalled = false;
    EXPECT_EQ(splitFails(noModel), VocalStemSplitterError::missingModel());
    EXPECT_FALSE(attempted("cuda"));
}

// An interpreter path that does not exist fails at start-up. It is reported as processDied, with
// the system's "No such file" text.
TEST_F(StemSplitRunTest, AnInterpreterThatCannotStartIsAQuit) {
    StemSplitTools broken = tools("", "");
    broken.python = work / "no-such-python";
    const VocalStemSplitterError error = splitFails(broken);
    EXPECT_EQ(error.value(), VocalStemSplitterError::Case::processDied);
    EXPECT_NE(std::string(error.what()).find("No such file"), std::string::npos) << error.what();
}

// The script ignores TERM, saves its pid, prints progress on standard error, then loops forever.
// The stop is requested when the follower passes on that progress, and the tool must be gone
// afterwards with no run folder left.
TEST_F(StemSplitRunTest, CancellingAHangingToolStopsItAndCleansUp) {
    // Prints progress, ignores the polite stop, and hangs.
    const std::string hang = "trap '' TERM; echo $$ > '" + work.string() +
                             "/pid'; echo ' 12%|#  | 3.0/25.0' >&2; while true; do sleep 0.05; done";
    std::stop_source stop;
    // Cancelled as soon as the log follower has read the tool's progress.
    const UpdateHandler recordAndCancel = [&](const StemSplitSignal& signal) {
        record(signal);
        if (signal == StemSplitSignal{StemSplitMediaTime{3.0, 25.0}})
            stop.request_stop();
    };
    EXPECT_THROW(split(project, source, recordAndCancel, stop.get_token(), tools(hang, "STEMS")), Cancelled);
    EXPECT_FALSE(attempted("cpu"));
    EXPECT_FALSE(signalled(StemSplitPreparing{"Center channel"}));
    EXPECT_TRUE(signalled(StemSplitMediaTime{3.0, 25.0})); // the log follower read its progress
    EXPECT_TRUE(fs::is_empty(runs));
    // kill with signal 0 only tests whether the pid exists, so failure means the process has
    // ended.
    const pid_t pid = std::stoi(contents(work / "pid"));
    EXPECT_NE(::kill(pid, 0), 0); // the tool is gone
}

// The halved AAC source breaks while the mix is written, which is before the GPU attempt. The
// result is processDied with nothing cached.
TEST_F(StemSplitRunTest, AMixThatBreaksOffPartWayIsAFailure) {
    QM_REQUIRE_FFMPEG();
    const fs::path whole = test::makeMedia(work, "whole.m4a",
                                           {"-f", "lavfi", "-i", "sine=frequency=440:duration=6", "-ac", "2",
                                            "-c:a", "aac", "-movflags", "+faststart"});
    source = work / "cut.m4a";
    fs::copy_file(whole, source);
    fs::resize_file(source, fs::file_size(whole) / 2);
    const VocalStemSplitterError error = splitFails(tools("STEMS", "STEMS"));
    EXPECT_EQ(error.value(), VocalStemSplitterError::Case::processDied);
    EXPECT_FALSE(attempted("cuda"));
    EXPECT_FALSE(cachedStems(project));
    EXPECT_TRUE(fs::is_empty(runs));
}

TEST_F(StemSplitRunTest, ThePublicSplitFindsTheToolInTheUsersOwnFolders) {
    const StemSplitTools fake = tools("STEMS", "STEMS");
    const fs::path venv = modelsFolder() / "demucs-venv/bin/python";
    fs::create_directories(venv.parent_path());
    fs::copy_file(*fake.python, venv);
    test::writeTextFile(temp.home() / ".cache/torch/hub/checkpoints/955717e8-8726e21a.th", "weights");
    const char* previous = std::getenv("TMPDIR");
    const std::string saved = previous ? previous : "";
    ::setenv("TMPDIR", runs.c_str(), 1);
    const auto pair = split(project, source, record);
    if (previous)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_EQ(contents(pair.first), contents(work / "voice.wav"));
    EXPECT_TRUE(fs::is_empty(runs));
}

// The candidates are the venv in the data home, then miniconda3 in the home, then
// /usr/bin/python3. pythonInterpreter takes the first one that can be run.
TEST_F(StemSplitRunTest, InterpreterSearchStaysInTheCurrentUsersHome) {
    const std::vector<fs::path> candidates = pythonCandidates();
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0], temp.dataHome() / "Quillmark/Models/demucs-venv/bin/python");
    EXPECT_EQ(candidates[1], temp.home() / "miniconda3/bin/python");
    EXPECT_EQ(candidates[2], fs::path("/usr/bin/python3"));

    const fs::path conda = writeScript(temp.home() / "miniconda3/bin/python", "exit 0\n");
    EXPECT_EQ(pythonInterpreter(), conda);
    // A file that cannot be run is passed over.
    const fs::path venv = test::writeTextFile(candidates[0], "not executable");
    EXPECT_EQ(pythonInterpreter(), conda);
    fs::permissions(venv, fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_EQ(pythonInterpreter(), venv);
}

// Hidden files do not count as a model, and the extension matches in any case.
TEST_F(StemSplitRunTest, ModelsAreFoundInTheCacheFoldersWithinTheFirst200Entries) {
    EXPECT_FALSE(modelIsInstalled());
    const fs::path hub = temp.home() / ".cache/huggingface/hub/models--brevallon--HTDemucs";
    test::writeTextFile(hub / ".hidden.th", "x");
    EXPECT_FALSE(modelIsInstalled());
    test::writeTextFile(hub / "snapshots/abc/model.SAFETENSORS", "x");
    EXPECT_TRUE(modelIsInstalled());
    EXPECT_TRUE(folderHoldsModel(hub));

    // Folders count as entries: a model below 199 nested folders is the 200th
    // entry and is found; below 200 it is the 201st and is not.
    auto nested = [&](const std::string& name, int depth) {
        fs::path path = temp.home() / name;
        for (int i = 0; i < depth; ++i)
            path /= "d";
        test::writeTextFile(path / "model.th", "x");
        return temp.home() / name;
    };
    EXPECT_TRUE(folderHoldsModel(nested("near", 199)));
    EXPECT_FALSE(folderHoldsModel(nested("far", 200)));
    EXPECT_FALSE(folderHoldsModel(temp.home() / "near/d/d/missing"));
    // A .ckpt file in the models folder is also found once the hub folder is gone.
    test::writeTextFile(modelsFolder() / "torch/htdemucs.ckpt", "x");
    fs::remove_all(hub);
    EXPECT_TRUE(modelIsInstalled());
}

// Traceback headers, File frames, caret lines and blank lines are skipped, and runs of whitespace
// become one space. U+2028 and \r\n end lines. A line over 140 characters becomes 137 characters
// plus "...", so it is 140 long, and a line of exactly 140 stays as it is.
TEST(StemFailureTest, TheLastMeaningfulLineSkipsTracebackFramesAndIsShortened) {
    EXPECT_EQ(lastMeaningfulLine(
                  "Traceback (most recent call last):\n  File \"x.py\", line 1\nValueError:   bad\tvalue\n"
                  "  File \"y.py\", line 2\n    ^^^^\n\n"),
              "ValueError: bad value");
    EXPECT_EQ(lastMeaningfulLine("Traceback\n^\n"), "");
    EXPECT_EQ(lastMeaningfulLine("a\u2028b\r\n"), "b");
    const std::string longLine(200, 'x');
    EXPECT_EQ(lastMeaningfulLine(longLine), std::string(137, 'x') + "...");
    EXPECT_EQ(lastMeaningfulLine(std::string(140, 'y')), std::string(140, 'y'));
}

// The module name matches in any case, but only a missing demucs module is missingTool.
// "HuggingFace is offline" is a missing model while "huggingface says hello" is not, and empty
// output still gives processDied with an empty message.
TEST(StemFailureTest, OutputIsClassifiedInOrder) {
    EXPECT_EQ(failureFromOutput("No module named 'Demucs'"), VocalStemSplitterError::missingTool());
    EXPECT_EQ(failureFromOutput("No module named 'torch'"),
              VocalStemSplitterError::processDied("No module named 'torch'"));
    EXPECT_EQ(failureFromOutput("demucs.pretrained.ModelLoadingError: x"),
              VocalStemSplitterError::missingModel());
    EXPECT_EQ(failureFromOutput("Could not find a pre-trained model"),
              VocalStemSplitterError::missingModel());
    EXPECT_EQ(failureFromOutput("HuggingFace is offline"), VocalStemSplitterError::missingModel());
    EXPECT_EQ(failureFromOutput("huggingface says hello"),
              VocalStemSplitterError::processDied("huggingface says hello"));
    EXPECT_EQ(failureFromOutput(""), VocalStemSplitterError::processDied(""));
}

} // namespace
} // namespace quillmark
