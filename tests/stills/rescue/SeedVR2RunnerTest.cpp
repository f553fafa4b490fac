/*
 * Tests the runner for the mflux-upscale-seedvr2 tool. It covers how a model folder's files decide
 * its layout and how a channel, a layout and a tool path become either a command or a refusal
 * message. It also covers how the tool's output and exit status become one short failure line, and
 * how a real run behaves. Runs use fake shell tools written into a temporary folder. Each run test
 * checks that the output folder holds no capture file of the run afterwards, whether the tool
 * succeeds, fails, cannot start or is stopped.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Cancelled.h"
#include "stills/rescue/FakeCreativeTool.h"
#include "stills/rescue/SeedVR2Runner.h"
#include "stills/rescue/SeedVR2RunnerError.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using test::folderNames;
using test::writeFakeCreativeTool;

TEST(SeedVR2RunnerTest, ModelFolderLayouts) {
    test::TempDir dir;
    const std::vector<std::string> mlx(SeedVR2Runner::mlxFiles.begin(), SeedVR2Runner::mlxFiles.end());
    const std::vector<std::string> threeB(SeedVR2Runner::pyTorch3BFiles.begin(),
                                          SeedVR2Runner::pyTorch3BFiles.end());
    const std::vector<std::string> sevenB(SeedVR2Runner::pyTorch7BFiles.begin(),
                                          SeedVR2Runner::pyTorch7BFiles.end());
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Each case fills its own subfolder. A folder with both the 3B and the MLX files counts as
    // MLX, and a folder with only two of the MLX files is unrecognized.
    const struct {
        const char* name;
        std::vector<std::string> files;
        SeedVR2ModelLayout expected;
    } cases[] = {
        {"mlx", mlx, SeedVR2ModelLayout::mlx},
        {"half-mlx", {"transformer.safetensors", "config.json"}, SeedVR2ModelLayout::unrecognized},
        {"both", join(threeB, mlx), SeedVR2ModelLayout::mlx},
        {"3b", threeB, SeedVR2ModelLayout::pyTorch3B},
        {"7b", sevenB, SeedVR2ModelLayout::pyTorch7B},
        {"empty", {}, SeedVR2ModelLayout::unrecognized},
    };
    for (const auto& item : cases) {
        const fs::path folder = dir.path() / item.name;
        fs::create_directories(folder);
        for (const std::string& file : item.files)
            test::writeTextFile(folder / file, "x");
        EXPECT_EQ(SeedVR2Runner::modelLayout(folder), item.expected) << item.name;
    }
    const fs::path file = test::writeTextFile(dir.path() / "file", "x");
    // A regular file and a missing path are both unrecognized rather than errors.
    EXPECT_EQ(SeedVR2Runner::modelLayout(file), SeedVR2ModelLayout::unrecognized);
    EXPECT_EQ(SeedVR2Runner::modelLayout(dir.path() / "missing"), SeedVR2ModelLayout::unrecognized);
}

TEST(SeedVR2RunnerTest, PlanRefusesOrBuildsTheCommand) {
    const SeedVR2Command command{
        "/t/tool",
        {"--model", "/m", "--image-path", "/r/in.jpg", "--output", "/r/out.png", "--softness", "0.0"}};
    const std::string layoutText(SeedVR2Runner::notMLXLayoutMessage);
    const std::string missingText(SeedVR2Runner::notInstalledMessage);
    // The appstore channel gets an empty plan whatever the layout and tool. For direct, an
    // unrecognized layout is refused before the tool is looked at, and an empty tool path then
    // gives the not-installed message. The MLX and 7B PyTorch layouts both get the same command.
    const struct {
        std::string channel;
        SeedVR2ModelLayout layout;
        std::string tool;
        SeedVR2Plan expected;
    } cases[] = {
        {"appstore", SeedVR2ModelLayout::mlx, "/t/tool", {}},
        {"appstore", SeedVR2ModelLayout::unrecognized, "", {}},
        {"direct", SeedVR2ModelLayout::unrecognized, "", {std::nullopt, layoutText}},
        {"direct", SeedVR2ModelLayout::unrecognized, "/t/tool", {std::nullopt, layoutText}},
        {"direct", SeedVR2ModelLayout::mlx, "", {std::nullopt, missingText}},
        {"direct", SeedVR2ModelLayout::mlx, "/t/tool", {command, std::nullopt}},
        {"direct", SeedVR2ModelLayout::pyTorch7B, "/t/tool", {command, std::nullopt}},
    };
    for (const auto& item : cases)
        EXPECT_EQ(SeedVR2Runner::plan(item.channel, item.layout, item.tool, "/m", "/r/in.jpg", "/r/out.png"),
                  item.expected)
            << item.channel << " " << static_cast<int>(item.layout) << " " << item.tool;
    EXPECT_EQ(layoutText,
              "This is not the MLX layout. It needs a folder with transformer.safetensors, "
              "vae.safetensors, pos_emb.safetensors, and config.json. Creative upscale did not run.");
}

TEST(SeedVR2RunnerTest, FailureLinePicksTheFaultAndCutsIt) {
    // Lines are cut to 220 characters. The 500-character line keeps its first 220, and the 300
    // accented pairs keep 220 whole pairs, so no accent is split from its letter.
    const std::string suffix = " Creative upscale did not run.";
    const std::string longLine(500, 'x');
    std::string accents;
    for (int i = 0; i < 300; ++i)
        accents += "e\u0301"; // one character of two scalars
    std::string accentsCut;
    for (int i = 0; i < 220; ++i)
        accentsCut += "e\u0301";
    // In these cases an Error: line on stderr wins over later stderr lines and over stdout, and
    // stderr wins over stdout otherwise. With stderr empty, the last non-blank stdout line is
    // used, where \r and U+2028 also end lines and outer whitespace is trimmed. With no usable
    // line the exit status is reported, -9 included. A line already saying it did not run, in any
    // letter case, gets no suffix.
    const struct {
        std::string out, err;
        int status;
        std::string expected;
    } cases[] = {
        {"step 1/4\n", "Error: weights missing\n", 1, "Error: weights missing" + suffix},
        {"", "Error: weights missing\nstep 2/4\n", 1, "Error: weights missing" + suffix},
        {"file not found here\n", "Missing config\n", 1, "Missing config" + suffix},
        {"step 1\rstep 2\u2028  last words \t\n", "", 2, "last words" + suffix},
        {"", "", 3, "mflux-upscale-seedvr2 stopped (exit 3). Creative upscale did not run."},
        {" \n\t\n", "\r\n", -9, "mflux-upscale-seedvr2 stopped (exit -9). Creative upscale did not run."},
        {"", "Upscale DID NOT RUN: error", 1, "Upscale DID NOT RUN: error"},
        {longLine, "", 1, longLine.substr(0, 220) + suffix},
        {accents, "", 1, accentsCut + suffix},
    };
    for (const auto& item : cases)
        EXPECT_EQ(SeedVR2Runner::failureMessage(item.out, item.err, item.status), item.expected) << item.out;
}

class SeedVR2RunTest : public ::testing::Test {
  protected:
    // Builds the command with the model under the test folder and both picture paths inside the
    // Rescues output folder.
    SeedVR2Command commandFor(const fs::path& tool) const {
        return SeedVR2Runner::command(tool.string(), (dir.path() / "model").string(),
                                      (work / "in.jpg").string(), (work / "out.png").string());
    }
    // The run's output folder holds nothing but `expected` afterwards: no
    // capture file of the run is left.
    void expectOnly(const std::vector<std::string>& expected) const {
        EXPECT_EQ(folderNames(work), expected);
    }

    test::TempDir dir;
    fs::path work = dir.path() / "Rescues";
    fs::path tools = dir.path() / "tools";
};

TEST_F(SeedVR2RunTest, ASuccessfulRunWritesItsPictureInTheOutputFolder) {
    QM_REQUIRE_FFMPEG();
    const fs::path png = test::makeMedia(dir.path(), "made.png",
                                         {"-f", "lavfi", "-i", "color=c=red:size=64x48", "-frames:v", "1"});
    fs::create_directories(work);
    // Someone else's file under the old fixed capture name stays.
    test::writeTextFile(work / ".mflux-stdout.txt", "not ours");
    // The fake tool records its working folder in where.txt and copies the PNG made by ffmpeg into
    // place as the run's output.
    const fs::path tool =
        writeFakeCreativeTool(tools / "mflux-upscale-seedvr2",
                              "echo progress; pwd > where.txt; cp '" + png.string() + "' \"$out\"");
    SeedVR2Runner::run(commandFor(tool));
    EXPECT_TRUE(fs::exists(work / "out.png"));
    // The tool ran with the output folder as its working folder.
    EXPECT_EQ(readFileContents(work / "where.txt"), work.string() + "\n");
    EXPECT_EQ(readFileContents(work / ".mflux-stdout.txt"), "not ours");
    // Only the foreign file, the picture and the tool's own file remain; the run's capture files
    // are gone.
    expectOnly({".mflux-stdout.txt", "out.png", "where.txt"});
}

TEST_F(SeedVR2RunTest, FailedRunsReportTheirLine) {
    fs::create_directories(work);
    const std::string suffix = " Creative upscale did not run.";
    // Each failing tool must throw a failed-kind error carrying its chosen line and must leave the
    // output folder empty. The long-line case prints 500 zeros that come back cut to 220. The
    // not-utf8 case gets stderr's plain line instead of stdout's line with the invalid byte.
    const struct {
        const char* name;
        std::string body;
        std::string expected;
    } cases[] = {
        {"error-line", "echo 'step 1/4'; echo 'Error: weights missing' >&2; exit 1",
         "Error: weights missing" + suffix},
        {"silent", "exit 3", "mflux-upscale-seedvr2 stopped (exit 3). Creative upscale did not run."},
        {"long-line", "printf '%0500d\\n' 0; exit 1", std::string(220, '0') + suffix},
        {"not-utf8", "printf 'Error: \\377\\n'; echo 'plain line' >&2; exit 4", "plain line" + suffix},
    };
    for (const auto& item : cases) {
        const fs::path tool = writeFakeCreativeTool(tools / item.name, item.body);
        try {
            SeedVR2Runner::run(commandFor(tool));
            ADD_FAILURE() << item.name << " succeeded";
        } catch (const SeedVR2RunnerError& error) {
            EXPECT_EQ(error.kind(), SeedVR2RunnerError::Kind::failed);
            EXPECT_EQ(std::string(error.what()), item.expected) << item.name;
        }
        expectOnly({});
    }
}

TEST_F(SeedVR2RunTest, AToolThatCannotStartOrAFolderThatCannotHoldTheCaptureFails) {
    fs::create_directories(work);
    try {
        SeedVR2Runner::run(commandFor(tools / "missing-tool"));
        ADD_FAILURE() << "a missing tool ran";
    } catch (const SeedVR2RunnerError& error) {
        // The message names only the tool's file name, followed by the system's reason.
        EXPECT_EQ(std::string(error.what()),
                  "Could not start missing-tool: No such file or directory. Creative upscale did not run.");
    }
    expectOnly({});

    // The output folder lies under a regular file: no capture file can be made.
    const fs::path tool =
        writeFakeCreativeTool(tools / "never-run", "touch '" + (dir.path() / "ran").string() + "'");
    test::writeTextFile(dir.path() / "blocker", "x");
    // The output path lies under the regular file blocker, so making the capture file throws
    // FileOperationError before the tool starts, as the absent ran marker shows.
    const SeedVR2Command blocked =
        SeedVR2Runner::command(tool.string(), "/m", "/in.jpg", (dir.path() / "blocker" / "out.png").string());
    EXPECT_THROW(SeedVR2Runner::run(blocked), FileOperationError);
    EXPECT_FALSE(fs::exists(dir.path() / "ran"));
}

TEST_F(SeedVR2RunTest, AStopEndsAToolThatWouldRunOn) {
    fs::create_directories(work);
    const fs::path started = dir.path() / "started";
    // Opening a FIFO for reading blocks until a writer opens it, so the read below waits until the
    // tool has really started.
    ASSERT_EQ(::mkfifo(started.c_str(), 0600), 0);
    // exec makes sleep the tool's own process, so ending that process ends the sleep.
    const fs::path tool =
        writeFakeCreativeTool(tools / "sleeper", "echo up > '" + started.string() + "'; exec sleep 600");
    std::stop_source stop;
    auto run =
        std::async(std::launch::async, [&] { SeedVR2Runner::run(commandFor(tool), stop.get_token()); });
    {
        std::ifstream signal(started); // opens once the tool has started
        std::string line;
        std::getline(signal, line);
        EXPECT_EQ(line, "up");
    }
    EXPECT_EQ(folderNames(work).size(), 2u); // the two capture files while it runs
    // Requesting a stop while the tool sleeps makes run throw Cancelled, and its capture files are
    // then removed.
    stop.request_stop();
    EXPECT_THROW(run.get(), Cancelled);
    expectOnly({});
}

} // namespace
} // namespace quillmark
