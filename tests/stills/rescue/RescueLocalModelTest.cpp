/*
 * Tests the local creative upscale: finding mflux-upscale-seedvr2 along a colon-separated search
 * string and fallback folders, and running it on a still's bytes through working files under
 * cache/Rescues. The tool is a shell script from writeFakeCreativeTool whose body decides what it
 * does. The fixture fills a model folder with the expected file names and makes a small PNG with
 * ffmpeg for the tool to hand back. The run tests check folderNames(rescues) to prove the working
 * files are gone afterwards, even when two runs of one still overlap.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>

#include <sys/stat.h>

#include "model/CandidateFrame.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Uuid.h"
#include "stills/pictures/UpscaleFiles.h"
#include "stills/rescue/FakeCreativeTool.h"
#include "stills/rescue/RescueLocalModel.h"
#include "stills/rescue/RescueTexts.h"
#include "stills/rescue/SeedVR2Runner.h"
#include "stills/rescue/SeedVR2RunnerError.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using test::folderNames;
using test::writeFakeCreativeTool;

// Blank pieces, surrounding whitespace and a trailing slash are tolerated, and the extra folders
// are tried only after every piece of the search string.
TEST(RescueLocalModelTest, ToolSearchTakesAbsoluteFoldersInOrderOnce) {
    test::TempDir dir;
    const fs::path a = dir.path() / "a", b = dir.path() / "b", extra = dir.path() / "extra";
    for (const fs::path& folder : {a, b, extra})
        fs::create_directories(folder);
    const fs::path inB = writeFakeCreativeTool(b / "mflux-upscale-seedvr2", "exit 0");
    const fs::path inExtra = writeFakeCreativeTool(extra / "mflux-upscale-seedvr2", "exit 0");
    // Not executable, and a folder of the tool's name: both passed over.
    test::writeTextFile(a / "mflux-upscale-seedvr2", "#!/bin/sh\n");
    fs::create_directories(dir.path() / "c" / "mflux-upscale-seedvr2");
    const std::string c = (dir.path() / "c").string();

    using Rescue::findCreativeTool;
    EXPECT_EQ(findCreativeTool(a.string() + ":" + b.string(), {extra}), inB);
    EXPECT_EQ(findCreativeTool(a.string() + "::  " + b.string() + "/ \t", {extra}), inB);
    // The blank piece is skipped and c holds only a folder of the tool's name, so the search falls
    // through to b, the first extra folder.
    EXPECT_EQ(findCreativeTool(a.string() + ": :" + c, {b, extra}), inB);
    // With no search string only the extra folders count, and a's copy is not executable, so the
    // tool in extra is found.
    EXPECT_EQ(findCreativeTool(std::nullopt, {a, extra}), inExtra);
    EXPECT_EQ(findCreativeTool(a.string(), {}), std::nullopt);
    // A relative piece would depend on the current folder: skipped even when
    // it names a folder holding the tool from here.
    const fs::path here = fs::current_path();
    fs::current_path(dir.path());
    EXPECT_EQ(findCreativeTool("b:./b", {}), std::nullopt);
    fs::current_path(here);
}

class RescueLocalModelRunTest : public test::TempHomeTest {
  protected:
    // The test is skipped without ffmpeg and ffprobe, since the tool's output must be a real
    // picture that can be decoded.
    void SetUp() override {
        if (!test::mediaToolsAvailable())
            GTEST_SKIP() << "ffmpeg and ffprobe are needed to make media fixtures";
        // This 96x64 blue frame is what each successful run must return, which shows the QImage
        // comes from the tool's output.
        png = test::makeMedia(temp.home(), "made.png",
                              {"-f", "lavfi", "-i", "color=c=blue:size=96x64", "-frames:v", "1"});
        // Each name in pyTorch7BFiles gets placeholder contents, enough for the model folder to
        // pass the layout check that the empty folder fails.
        for (const auto name : SeedVR2Runner::pyTorch7BFiles)
            test::writeTextFile(model / name, "x");
        fs::create_directories(rescues);
    }
    // The tool the search finds first: ~/.local/bin of the temporary home.
    fs::path installTool(const std::string& body) {
        return writeFakeCreativeTool(temp.home() / ".local" / "bin" / "mflux-upscale-seedvr2", body);
    }
    // Shell text that copies the PNG to the path the tool received after --output.
    std::string copyPicture() const { return "cp '" + png.string() + "' \"$out\""; }

    fs::path png;
    fs::path model = temp.home() / "model";
    fs::path cache = temp.home() / "cache";
    fs::path rescues = cache / "Rescues";
    // A fresh id per test, from which the rescue files are named; two runs sharing it are what the
    // last test exercises.
    Uuid id = Uuid::random();
    // The still handed to each run; the first test checks the tool receives exactly these bytes.
    std::vector<std::uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xE0, 'j', 'p', 'g'};
};

// The tool copies its input to seen before writing the picture, so both the bytes at --image-path
// and the picture read back from --output are checked.
TEST_F(RescueLocalModelRunTest, TheToolsPictureComesBackAndNoWorkingFileStays) {
    // The tool sees the still's bytes at the input path.
    const fs::path seen = temp.home() / "seen.jpg";
    installTool("cp \"$in\" '" + seen.string() + "'; " + copyPicture());
    const QImage picture = Rescue::runLocalModel(cache, id, model, jpeg);
    EXPECT_EQ(picture.size(), QSize(96, 64));
    EXPECT_EQ(readFileContents(seen), std::string(jpeg.begin(), jpeg.end()));
    // Both the input and the output working files are removed after a successful run.
    EXPECT_EQ(folderNames(rescues), std::vector<std::string>{});
}

TEST_F(RescueLocalModelRunTest, RefusalsRunNothingAndFailuresLeaveNoWorkingFile) {
    const fs::path ran = temp.home() / "ran";
    installTool("touch '" + ran.string() + "'; " + copyPicture());
    const fs::path empty = temp.home() / "empty";
    fs::create_directories(empty);
    // localRescueFiles names the working files without running anything, so runCreativeModel can
    // be called directly with each refusal's arguments.
    const auto files = Rescue::localRescueFiles(cache, id);
    const std::string tool = (temp.home() / ".local/bin/mflux-upscale-seedvr2").string();

    // A model folder without the expected files, a missing tool and a channel other than direct
    // each throw a StatusLine with their own message. The tool never starts, so ran never appears
    // and no working file is left.
    const struct {
        const char* name;
        fs::path folder;
        std::string channel;
        std::optional<fs::path> tool;
        std::string expected;
    } refusals[] = {
        {"empty folder", empty, "direct", tool, std::string(SeedVR2Runner::notMLXLayoutMessage)},
        {"no tool", model, "direct", std::nullopt, std::string(SeedVR2Runner::notInstalledMessage)},
        {"appstore", model, "appstore", tool, std::string(Rescue::localModelDirectOnly)},
    };
    for (const auto& item : refusals) {
        try {
            Rescue::runCreativeModel(item.folder, jpeg, files, item.channel, item.tool);
            ADD_FAILURE() << item.name << " ran";
        } catch (const StatusLine& refusal) {
            EXPECT_EQ(refusal.message(), item.expected) << item.name;
        }
        EXPECT_FALSE(fs::exists(ran)) << item.name;
        EXPECT_EQ(folderNames(rescues), std::vector<std::string>{}) << item.name;
    }

    // A tool that fails: its line comes back and the working files go.
    installTool("echo 'Error: weights missing' >&2; exit 1");
    try {
        Rescue::runLocalModel(cache, id, model, jpeg);
        ADD_FAILURE() << "a failing tool succeeded";
    } catch (const SeedVR2RunnerError& error) {
        // The tool's stderr line leads the message, followed by the fixed closing sentence.
        EXPECT_EQ(std::string(error.what()), "Error: weights missing Creative upscale did not run.");
    }
    EXPECT_EQ(folderNames(rescues), std::vector<std::string>{});

    // The input cannot be written: the file error, and nothing run.
    installTool("touch '" + ran.string() + "'");
    // A plain file where the cache folder should be makes writing the input fail, so a
    // FileOperationError is thrown before the tool can start.
    test::writeTextFile(temp.home() / "blocker", "x");
    EXPECT_THROW(Rescue::runLocalModel(temp.home() / "blocker", id, model, jpeg), FileOperationError);
    EXPECT_FALSE(fs::exists(ran));
}

TEST_F(RescueLocalModelRunTest, AnOldOutputIsNeverTakenForANewOne) {
    const auto files = Rescue::localRescueFiles(cache, id);
    // An output left from an earlier run is in place, and the tool writes nothing, so the noImage
    // error shows the old file is not read back as a new result.
    fs::copy_file(png, files.output);
    installTool("exit 0"); // succeeds without writing a picture
    const std::string tool = (temp.home() / ".local/bin/mflux-upscale-seedvr2").string();
    try {
        Rescue::runCreativeModel(model, jpeg, files, "direct", tool);
        ADD_FAILURE() << "the old output was taken";
    } catch (const SeedVR2RunnerError& error) {
        EXPECT_EQ(error.kind(), SeedVR2RunnerError::Kind::noImage);
        EXPECT_EQ(std::string(error.what()),
                  "mflux-upscale-seedvr2 returned no image. Creative upscale did not run.");
    }
}

TEST_F(RescueLocalModelRunTest, TwoRunsOfOneStillKeepTheirOwnWorkingFiles) {
    // The first run to start holds until released; the second runs through
    // and cleans up meanwhile.
    const fs::path started = temp.home() / "started", gate = temp.home() / "gate";
    // Two named pipes synchronise the test with the shell: the held tool writes to started and
    // then blocks reading gate.
    ASSERT_EQ(::mkfifo(started.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    const fs::path first = temp.home() / "first";
    // mkdir succeeds for only one process, so only the first tool to run signals and waits, while
    // the second goes straight to copying the picture.
    installTool("if mkdir '" + first.string() + "' 2>/dev/null; then echo up > '" + started.string() +
                "'; read go < '" + gate.string() + "'; fi; " + copyPicture());

    // The first run goes on another thread so the test can go on while its tool is blocked.
    auto held = std::async(std::launch::async, [&] { return Rescue::runLocalModel(cache, id, model, jpeg); });
    {
        // Reading started blocks until the held tool has written to it, so from here the first
        // run's working files exist.
        std::ifstream signal(started);
        std::string line;
        std::getline(signal, line);
    }
    const std::vector<std::string> heldFiles = folderNames(rescues);
    ASSERT_EQ(heldFiles.size(), 3u); // its input, and the two capture files
    CandidateFrame frame;
    frame.id = id;
    frame.rescuedPath = (rescues / (id.toString() + ".jpg")).string();
    EXPECT_EQ(StillPixels::rescueFiles(frame), std::vector<fs::path>{}); // working files are not versions

    // The second run of the same id finishes and cleans up, yet the held run's three files are
    // untouched, so the two runs never share working files.
    EXPECT_EQ(Rescue::runLocalModel(cache, id, model, jpeg).size(), QSize(96, 64));
    EXPECT_EQ(folderNames(rescues), heldFiles);

    // Writing to gate releases the held tool; once its run returns, Rescues is empty again.
    std::ofstream(gate) << "go\n";
    EXPECT_EQ(held.get().size(), QSize(96, 64));
    EXPECT_EQ(folderNames(rescues), std::vector<std::string>{});
}

} // namespace
} // namespace quillmark
