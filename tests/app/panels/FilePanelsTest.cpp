/*
 * Tests `FilePanels` against `test::FakeFileDialogs`. Each chooser must issue one open or save
 * request, recorded by the dialogs, and take its result from the answers queued on them. Open
 * cases compare the request field by field and check that each picked path comes back with a
 * bookmark resolving to that path. Other tests show that a dismissed panel, an empty confirmation
 * or one file that cannot be granted become errors, and that save panels offer one type with the
 * suggested name.
 */
#include <functional>

#include <gtest/gtest.h>

#include "app/panels/FilePanels.h"
#include "platform/system/grants/BookmarkError.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/FakeFileDialogs.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

// The movie types shared by the master, clip and new-project panels.
const std::vector<FileType> movies{FileType::movie, FileType::mpeg4Movie, FileType::quickTimeMovie};

// Fields go in aggregate order: title, message, types, several, files, folders, newFolders, start.
OpenPanelRequest request(std::string title, std::string message, std::vector<FileType> types, bool several,
                         bool files, bool folders, bool newFolders, std::optional<fs::path> start = {}) {
    return {title, message, types, several, files, folders, newFolders, start};
}

// One open chooser under test, the request it must issue, and a name for the trace.
struct OpenCase {
    const char* name;
    std::function<std::vector<PickedItem>(FilePanels&)> choose;
    OpenPanelRequest expected;
};

std::vector<OpenCase> openCases(const fs::path& start) {
    // Wraps a chooser that returns a single item into one returning a list, so every case is
    // compared the same way.
    auto one = [](auto member) {
        return [member](FilePanels& panels) { return std::vector<PickedItem>{(panels.*member)()}; };
    };
    return {
        {"master", one(&FilePanels::chooseMasterVideo),
         request("Choose a finished video master",
                 "Quillmark processes the original locally on this computer.", movies, false, true, false,
                 false)},
        {"song", one(&FilePanels::chooseSong),
         request("Choose a song", "MP3, WAV, FLAC, or M4A. Lyrics are transcribed on this computer.",
                 {FileType::audio, FileType::mp3, FileType::wav, FileType::mpeg4Audio}, false, true, false,
                 false)},
        {"logo", one(&FilePanels::chooseStudioLogo),
         request("Choose a studio logo", "Used on the contact sheet and watermarked proofs. PNG or JPEG.",
                 {FileType::png, FileType::jpeg, FileType::webP, FileType::tiff}, false, true, false, false)},
        {"creative model", one(&FilePanels::chooseCreativeModel),
         request("Choose a creative upscale model",
                 "Pick a model file or folder you already downloaded. Quillmark does not download it, and it "
                 "stays "
                 "on this computer.",
                 {}, false, true, true, false)},
        {"export folder", one(&FilePanels::chooseExportFolder),
         request("Choose an export folder", "Quillmark creates one folder for each client content pack.", {},
                 false, false, true, true)},
        {"any folder",
         [start](FilePanels& panels) {
             // The only case that passes a start folder; the expected request must carry the same
             // path.
             return std::vector<PickedItem>{
                 panels.chooseFolder("Download the Stills tab", "Pick a folder.", start)};
         },
         request("Download the Stills tab", "Pick a folder.", {}, false, false, true, true, start)},
        {"clips", [](FilePanels& panels) { return panels.chooseClipFiles(); },
         request("Add clips to this project",
                 "These files stay with the open master. They do not start a new project.", movies, true,
                 true, false, false)},
        {"videos for new projects", [](FilePanels& panels) { return panels.chooseVideosForNewProjects(); },
         request("New projects from videos",
                 "Each video becomes its own project. To add footage to the open project, use Add clips.",
                 movies, true, true, false, false)},
    };
}

TEST(FilePanels, EachOpenPanelIsSetUpAndReturnsItemsWithTheirGrants) {
    test::TempDir dir;
    const fs::path picked = test::writeTextFile(dir.path() / "picked.mov", "x");
    // Each case gets new dialogs with one queued answer, so exactly one request is expected.
    for (const OpenCase& c : openCases(dir.path())) {
        SCOPED_TRACE(c.name);
        test::FakeFileDialogs dialogs;
        FilePanels panels(dialogs);
        dialogs.openAnswers.push_back(Paths{picked});
        const auto items = c.choose(panels);
        ASSERT_EQ(dialogs.openRequests.size(), 1u);
        EXPECT_EQ(dialogs.openRequests.front(), c.expected);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items.front().url, picked);
        // Resolving the returned bookmark must lead back to the picked file.
        EXPECT_EQ(resolveBookmark(items.front().bookmark, false), picked);
    }
}

TEST(FilePanels, DismissingOrConfirmingNothingIsACancellation) {
    test::TempDir dir;
    for (const OpenCase& c : openCases(dir.path())) {
        SCOPED_TRACE(c.name);
        test::FakeFileDialogs dialogs;
        FilePanels panels(dialogs);
        // `std::nullopt` is a dismissed panel, which every chooser reports by throwing
        // `BookmarkError`.
        dialogs.openAnswers.push_back(std::nullopt);
        EXPECT_THROW(c.choose(panels), BookmarkError);
        // Confirmed with nothing selected: a cancellation, except that the
        // clip panel hands back an empty list.
        dialogs.openAnswers.push_back(Paths{});
        // The clip chooser returns an empty list for an empty confirmation; every other chooser
        // throws.
        if (std::string(c.name) == "clips") {
            EXPECT_TRUE(c.choose(panels).empty());
        } else {
            EXPECT_THROW(c.choose(panels), BookmarkError);
        }
    }
}

TEST(FilePanels, OneFileThatCannotBeGrantedFailsTheWholeChoice) {
    test::TempDir dir;
    const fs::path first = test::writeTextFile(dir.path() / "a.mp4", "x");
    const fs::path third = test::writeTextFile(dir.path() / "c.mp4", "x");
    test::FakeFileDialogs dialogs;
    FilePanels panels(dialogs);

    // The middle path does not exist, so granting it fails with a missing-file error and no items
    // are returned, although the other two files exist.
    dialogs.openAnswers.push_back(Paths{first, dir.path() / "gone.mp4", third});
    try {
        panels.chooseClipFiles();
        FAIL() << "a missing file must fail the choice";
    } catch (const std::system_error& error) {
        EXPECT_TRUE(isMissingFileError(error));
    }

    // Items come back in the order the dialog gave them, not sorted.
    dialogs.openAnswers.push_back(Paths{third, first});
    const auto items = panels.chooseVideosForNewProjects();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].url, third);
    EXPECT_EQ(items[1].url, first);
}

TEST(FilePanels, SavePanelsOfferOneTypeAndTheSuggestedName) {
    test::FakeFileDialogs dialogs;
    FilePanels panels(dialogs);
    const std::string stillMessage =
        "Writes one still from the master. Upscale uses the current engine and strength.";
    const std::string clipMessage = "Writes this clip at the master frame size, with audio.";
    struct Case {
        const char* name;
        std::function<fs::path()> choose;
        SavePanelRequest expected;
    };
    for (const Case& c : {
             Case{"JPEG still",
                  [&] { return panels.chooseStillDestination("hero-01", StillFormat::jpeg); },
                  {"Export still", stillMessage, "hero-01", FileType::jpeg, true}},
             Case{"PNG still",
                  [&] { return panels.chooseStillDestination("hero-02", StillFormat::png); },
                  {"Export still", stillMessage, "hero-02", FileType::png, true}},
             Case{"GIF clip",
                  [&] { return panels.chooseClipDestination("loop", true); },
                  {"Export Clip", clipMessage, "loop", FileType::gif, true}},
             Case{"MP4 clip",
                  [&] { return panels.chooseClipDestination("clip", false); },
                  {"Export Clip", clipMessage, "clip", FileType::mpeg4Movie, true}},
         }) {
        SCOPED_TRACE(c.name);
        // Requests are cleared per case. One answer is queued per call: a path first, then
        // `std::nullopt`.
        dialogs.saveRequests.clear();
        dialogs.saveAnswers.push_back(fs::path("/tmp/chosen"));
        EXPECT_EQ(c.choose(), fs::path("/tmp/chosen"));
        ASSERT_EQ(dialogs.saveRequests.size(), 1u);
        EXPECT_EQ(dialogs.saveRequests.front(), c.expected);
        dialogs.saveAnswers.push_back(std::nullopt);
        // A dismissed save panel throws `BookmarkError`, as the open panels do.
        EXPECT_THROW(c.choose(), BookmarkError);
    }
}

} // namespace
} // namespace quillmark
