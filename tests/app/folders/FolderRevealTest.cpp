/*
 * Tests the static helpers of ExportFolderReveal and CacheFolderReveal against a temporary home.
 * setUserDirs writes the XDG user-dirs file that points the videos and documents folders at chosen
 * paths. The cases cover the default export root, which is the first candidate that can be made.
 * They also cover trimming in directory lookup, the cache reveal choice between project grant,
 * library grant and default folder, and the export choice and display name.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "app/folders/FolderReveal.h"
#include "platform/system/XdgFolders.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

class FolderRevealTest : public test::TempHomeTest {
  protected:
    // Points the XDG videos and documents folders below `videos` and `documents`.
    void setUserDirs(const fs::path& videos, const fs::path& documents) {
        // Writes the file as KEY="path" lines, one for the videos folder and one for the documents
        // folder.
        test::writeTextFile(temp.configHome() / "user-dirs.dirs", "XDG_VIDEOS_DIR=\"" + videos.string() +
                                                                      "\"\nXDG_DOCUMENTS_DIR=\"" +
                                                                      documents.string() + "\"\n");
    }
};

TEST_F(FolderRevealTest, TheDefaultExportRootIsTheFirstFolderThatCanBeWritten) {
    // A plain file stands in the way, so no path below it can be created. A candidate root under
    // it therefore fails.
    const fs::path blocker = test::writeTextFile(temp.home() / "blocker", "a plain file");
    struct Case {
        const char* name;
        fs::path videos, documents, expected;
    };
    // The candidates are videos/Quillmark Exports, then documents/Quillmark, then
    // Quillmark/Exports under the data home. The first one that can be created is returned, and it
    // exists afterwards.
    const std::vector<Case> cases{
        {"movies", temp.home() / "Films", temp.home() / "Docs", temp.home() / "Films" / "Quillmark Exports"},
        {"documents", blocker / "Films", temp.home() / "Docs", temp.home() / "Docs" / "Quillmark"},
        {"application support", blocker / "Films", blocker / "Docs",
         temp.dataHome() / "Quillmark" / "Exports"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setUserDirs(c.videos, c.documents);
        // There are three candidates whichever of them can be written.
        EXPECT_EQ(ExportFolderReveal::candidateRoots().size(), 3u);
        EXPECT_EQ(ExportFolderReveal::defaultExportRoot(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

TEST_F(FolderRevealTest, ExistingDirectoriesAreFoundByTrimmedPathOnly) {
    const fs::path folder = temp.home() / "cache";
    fs::create_directories(folder);
    const fs::path file = test::writeTextFile(temp.home() / "file.txt", "x");
    // Surrounding spaces and the newline are trimmed and the trailing "/./" is normalised away.
    // Blank input, a regular file and a missing path each give nullopt.
    EXPECT_EQ(CacheFolderReveal::existingDirectory("  " + folder.string() + "/./\n"), folder);
    EXPECT_EQ(CacheFolderReveal::existingDirectory(" \n "), std::nullopt);
    EXPECT_EQ(CacheFolderReveal::existingDirectory(file.string()), std::nullopt);
    EXPECT_EQ(CacheFolderReveal::existingDirectory((temp.home() / "gone").string()), std::nullopt);
}

TEST_F(FolderRevealTest, TheCacheRevealPrefersTheProjectThenTheLibraryThenTheDefault) {
    const fs::path projectFolder = temp.home() / "project-cache";
    const fs::path libraryFolder = temp.home() / "library-cache";
    const fs::path defaultFolder = temp.cacheHome() / "Quillmark";
    fs::create_directories(projectFolder);
    fs::create_directories(libraryFolder);
    const auto projectGrant = makeBookmark(projectFolder);
    const auto libraryGrant = makeBookmark(libraryFolder);
    // The grant is made while the folder exists and the folder is removed afterwards. This leaves
    // a grant that resolves to a missing folder.
    const fs::path goneFolder = temp.home() / "gone-cache";
    fs::create_directories(goneFolder);
    const auto goneGrant = makeBookmark(goneFolder);
    fs::remove(goneFolder);

    using Choice = CacheFolderReveal::Choice;
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint8_t>> project, library;
        bool defaultExists;
        Choice expected;
    };
    // A project grant wins over the library's. A dead project grant yields gone instead of falling
    // back to the library. The default folder counts only when it exists, and otherwise the choice
    // is missing.
    const std::vector<Case> cases{
        {"project", projectGrant, libraryGrant, true, {Choice::folder, projectFolder, {}}},
        {"library", std::nullopt, libraryGrant, true, {Choice::folder, libraryFolder, {}}},
        {"project gone", goneGrant, libraryGrant, true, {Choice::gone, {}, {}}},
        {"default", std::nullopt, std::nullopt, true, {Choice::folder, defaultFolder, {}}},
        {"nothing yet", std::nullopt, std::nullopt, false, {Choice::missing, {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The default folder is recreated or left removed on each row, so the rows do not depend
        // on each other.
        fs::remove_all(defaultFolder);
        if (c.defaultExists)
            fs::create_directories(defaultFolder);
        QuillmarkProject project;
        project.cacheBookmark = c.project;
        LibraryLocations library;
        library.cacheBookmark = c.library;
        EXPECT_EQ(CacheFolderReveal::choice(project, library, defaultFolder), c.expected);
    }

    // Three arbitrary bytes are not a grant, so resolving them gives a message with some text
    // instead of a folder.
    const auto broken = CacheFolderReveal::bookmarkTarget({1, 2, 3});
    EXPECT_EQ(broken.kind, CacheFolderReveal::BookmarkTarget::message);
    EXPECT_FALSE(broken.text.empty());
}

TEST_F(FolderRevealTest, ExportChoicesAndDisplayNames) {
    const fs::path folder = temp.home() / "pack";
    fs::create_directories(folder);
    using Choice = ExportFolderReveal::Choice;
    // A blank path gives bookmark when the flag is set and missing when it is not. An existing
    // folder gives folder, and a missing path gives gone even with the flag set.
    EXPECT_EQ(ExportFolderReveal::choice(" \n", true), (Choice{Choice::bookmark, {}}));
    EXPECT_EQ(ExportFolderReveal::choice("", false), (Choice{Choice::missing, {}}));
    EXPECT_EQ(ExportFolderReveal::choice(folder.string(), false), (Choice{Choice::folder, folder}));
    EXPECT_EQ(ExportFolderReveal::choice((temp.home() / "gone").string(), true), (Choice{Choice::gone, {}}));

    // The first non-empty name wins and the default name comes last. A single space counts as
    // non-empty.
    EXPECT_EQ(ExportFolderReveal::displayName("Client", "Studio"), "Client");
    EXPECT_EQ(ExportFolderReveal::displayName("", "Studio"), "Studio");
    EXPECT_EQ(ExportFolderReveal::displayName("", ""), "Quillmark Exports");
    EXPECT_EQ(ExportFolderReveal::displayName(" ", "Studio"), " ") << "emptiness is tested untrimmed";
}

} // namespace
} // namespace quillmark
