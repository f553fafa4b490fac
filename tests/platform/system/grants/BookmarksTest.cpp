/*
 * Exercises file grants. makeBookmark records an existing file and resolveBookmark turns the
 * record back into its path. The errors tell a replaced file (BookmarkError::stale) apart from a
 * vanished one (a system_error that isMissingFileError accepts) and from unreadable bytes
 * (FileAccessError). The file also covers BookmarkError's sentences and codes,
 * bookmarkedFileStatus's summary of an optional grant, and grabFrame, which resolves a grant
 * before passing the path to a decoder callback.
 */
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "app/grants/BookmarkedFileStatus.h"
#include "platform/foundation/ErrorDetails.h"
#include "platform/system/grants/BookmarkError.h"
#include "platform/system/grants/Bookmarks.h"
#include "platform/system/grants/FileAccessError.h"
#include "platform/system/grants/GrabFrame.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Puts a different file at `path` (a new inode, as an editor's save does).
void replaceFile(const fs::path& path) {
    // The new content goes to a sibling file first; renaming it over `path` keeps the name but
    // gives it a new inode.
    const fs::path fresh = test::writeTextFile(path.string() + ".new", "other content");
    fs::rename(fresh, path);
}

// Returns the exception of type Error that `body` throws. If nothing is thrown, the logic_error
// fails the test. An exception of any other type passes straight through.
template <class Error, class Body> Error caught(Body body) {
    try {
        body();
    } catch (const Error& error) {
        return error;
    }
    throw std::logic_error("the expected error was not thrown");
}

TEST(Bookmarks, ResolvingTellsTheSameFileAStaleGrantAndAMissingFileApart) {
    test::TempDir dir;
    const fs::path master = test::writeTextFile(dir.path() / "Masters" / "final cut.mov", "movie");
    const auto bookmark = makeBookmark(master);

    // While the file is unchanged, the allowStale flag makes no difference.
    EXPECT_EQ(resolveBookmark(bookmark, false), master);
    EXPECT_EQ(resolveBookmark(bookmark, true), master);

    // Once the file is replaced, a strict resolve reports a stale grant, while a resolve that
    // allows staleness still returns the path.
    replaceFile(master);
    const auto stale = caught<BookmarkError>([&] { resolveBookmark(bookmark, false); });
    EXPECT_EQ(stale, BookmarkError(BookmarkError::stale));
    EXPECT_STREQ(stale.what(), "The saved file permission expired. Select the item again.");
    EXPECT_FALSE(isMissingFileError(stale));
    EXPECT_EQ(resolveBookmark(bookmark, true), master);

    struct Gone {
        const char* name;
        void (*remove)(const fs::path& master);
    };
    for (const Gone& c : {
             Gone{"file deleted", [](const fs::path& m) { fs::remove(m); }},
             Gone{"folder deleted", [](const fs::path& m) { fs::remove_all(m.parent_path()); }},
             Gone{"folder became a file",
                  [](const fs::path& m) {
                      fs::remove_all(m.parent_path());
                      // Even with a regular file where the folder used to be, the failure must
                      // still read as a missing file.
                      test::writeTextFile(m.parent_path(), "x");
                  }},
         }) {
        SCOPED_TRACE(c.name);
        const fs::path file = test::writeTextFile(dir.path() / "Masters" / "final cut.mov", "movie");
        const auto grant = makeBookmark(file);
        c.remove(file);
        // Allowing a stale grant does not rescue a file that is gone.
        for (bool allowStale : {false, true}) {
            const auto error = caught<std::system_error>([&] { resolveBookmark(grant, allowStale); });
            EXPECT_TRUE(isMissingFileError(error));
            EXPECT_NE(std::string(error.what()).find("no such file"), std::string::npos) << error.what();
        }
        // Clearing Masters lets the next case write a fresh file, and a fresh folder, in the same
        // place.
        fs::remove_all(dir.path() / "Masters");
    }
}

TEST(Bookmarks, GrantsFollowTheRealFileAndRefuseWhatCannotBeGranted) {
    test::TempDir dir;
    const fs::path folder = dir.path() / "Exports";
    fs::create_directories(folder);
    const fs::path link = dir.path() / "Shortcut";
    // A grant made through the symlink resolves to the real folder, not to the link.
    fs::create_directory_symlink(folder, link);
    EXPECT_EQ(resolveBookmark(makeBookmark(link), false), folder);
    // The "." and ".." segments are resolved away, so the grant gives back the plain folder path.
    EXPECT_EQ(resolveBookmark(makeBookmark(folder / "." / ".." / "Exports"), false), folder);

    const auto missing = caught<std::system_error>([&] { makeBookmark(dir.path() / "nothing.mov"); });
    EXPECT_TRUE(isMissingFileError(missing));
    // An empty path counts as a missing file too.
    EXPECT_TRUE(isMissingFileError(caught<std::system_error>([&] { makeBookmark(""); })));

    auto damaged = makeBookmark(folder);
    // One flipped bit in the last byte makes the grant unreadable. Even with allowStale, this is
    // reported as a FileAccessError rather than as a missing file.
    damaged.back() ^= 0x20;
    const auto unreadable = caught<FileAccessError>([&] { resolveBookmark(damaged, true); });
    EXPECT_FALSE(isMissingFileError(unreadable));
    EXPECT_STREQ(unreadable.what(), "The saved access to this item could not be read.");
}

TEST(Bookmarks, MissingFileErrorsAreOnlyThePlatformsNoSuchFile) {
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool missing;
    };
    // This code is in the generic category. The filesystem_error case below uses ENOENT in the
    // system category, and both must count as missing.
    const auto enoent = std::make_error_code(std::errc::no_such_file_or_directory);
    for (const Case& c : {
             Case{"access error, no such file", std::make_exception_ptr(FileAccessError(enoent, "/a/b.mov")),
                  true},
             Case{"filesystem error, no such file",
                  std::make_exception_ptr(
                      fs::filesystem_error("copy", std::error_code(ENOENT, std::system_category()))),
                  true},
             Case{"permission denied",
                  std::make_exception_ptr(
                      FileAccessError(std::make_error_code(std::errc::permission_denied), "/a")),
                  false},
             Case{"stale", std::make_exception_ptr(BookmarkError(BookmarkError::stale)), false},
             Case{"unavailable", std::make_exception_ptr(BookmarkError(BookmarkError::unavailable)), false},
             Case{"other error", std::make_exception_ptr(std::runtime_error("no such file")), false},
         }) {
        SCOPED_TRACE(c.name);
        try {
            std::rethrow_exception(c.error);
        } catch (const std::exception& error) {
            EXPECT_EQ(isMissingFileError(error), c.missing);
        }
    }
}

TEST(BookmarkError, SentencesCodesAndEqualityByCase) {
    struct Case {
        BookmarkError::Case which;
        const char* sentence;
    };
    // Codes run 0, 1, 2, 3 in the order the cases are listed.
    std::int64_t code = 0;
    for (const Case& c : {
             Case{BookmarkError::cancelled, "Selection was cancelled."},
             Case{BookmarkError::unavailable, "Quillmark could not access the selected item."},
             Case{BookmarkError::stale, "The saved file permission expired. Select the item again."},
             Case{BookmarkError::timedOut,
                  "The master took too long to open. Drop the file again or choose another."},
         }) {
        const BookmarkError error(c.which);
        EXPECT_STREQ(error.what(), c.sentence);
        EXPECT_EQ(errorDetails(error), (ErrorDetails{"quillmark::BookmarkError", code++, c.sentence}));
        EXPECT_EQ(error, BookmarkError(c.which));
    }
    // Errors compare equal only when their case is the same.
    EXPECT_NE(BookmarkError(BookmarkError::stale), BookmarkError(BookmarkError::timedOut));
}

TEST(BookmarkedFileStatus, ReportsWhereTheFileIsAndWhetherItIsAFile) {
    test::TempDir dir;
    const fs::path song = test::writeTextFile(dir.path() / "song.wav", "RIFF");
    const fs::path folder = dir.path() / "Stems";
    fs::create_directories(folder);
    const auto songGrant = makeBookmark(song);
    const auto folderGrant = makeBookmark(folder);
    const fs::path gone = test::writeTextFile(dir.path() / "gone.wav", "RIFF");
    const auto goneGrant = makeBookmark(gone);
    fs::remove(gone);
    const fs::path replaced = test::writeTextFile(dir.path() / "replaced.wav", "RIFF");
    const auto replacedGrant = makeBookmark(replaced);
    replaceFile(replaced);
    auto damaged = songGrant;
    // Flipping a bit in the first byte damages the copy, leaving songGrant intact.
    damaged[0] ^= 1;

    struct Case {
        const char* name;
        std::optional<std::vector<std::uint8_t>> grant;
        BookmarkedFileStatus expected;
    };
    for (const Case& c : {
             // With no grant, or with a file that is gone, the status is the default one. A stale
             // grant still reports its path, and a damaged grant reports no path but carries the
             // error sentence.
             Case{"no grant", std::nullopt, {}},
             Case{"file", songGrant, {song.string(), true, std::nullopt}},
             Case{"folder", folderGrant, {folder.string(), false, std::nullopt}},
             Case{"file gone", goneGrant, {}},
             Case{"stale grant still gives its path", replacedGrant, {replaced.string(), true, std::nullopt}},
             Case{"damaged grant",
                  damaged,
                  {std::nullopt, false, "The saved access to this item could not be read."}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bookmarkedFileStatus(c.grant), c.expected);
    }
}

TEST(GrabFrame, DecodesThroughTheGrantAndPassesFailuresOn) {
    test::TempDir dir;
    const fs::path master = test::writeTextFile(dir.path() / "master.mp4", "movie");
    const auto grant = makeBookmark(master);

    fs::path decodedPath;
    // The -1 start value shows whether the decoder was ever called.
    double decodedTime = -1;
    const auto image =
        grabFrame(grant, 12.5, [&](const fs::path& url, double seconds) -> std::optional<QImage> {
            decodedPath = url;
            decodedTime = seconds;
            QImage picture(4, 2, QImage::Format_RGB32);
            picture.fill(Qt::red);
            return picture;
        });
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(4, 2));
    EXPECT_EQ(decodedPath, master);
    EXPECT_DOUBLE_EQ(decodedTime, 12.5);

    // A decoder that returns nothing makes grabFrame return nothing.
    EXPECT_EQ(grabFrame(grant, 1, [](const fs::path&, double) { return std::optional<QImage>(); }),
              std::nullopt);
    // An exception from the decoder is passed on to the caller.
    EXPECT_THROW(grabFrame(grant, 1,
                           [](const fs::path&, double) -> std::optional<QImage> {
                               throw std::runtime_error("The decoder failed.");
                           }),
                 std::runtime_error);

    // Once the file is replaced, grabFrame throws the stale error before the decoder runs, so
    // `decoded` stays false.
    replaceFile(master);
    bool decoded = false;
    EXPECT_THROW(grabFrame(grant, 1,
                           [&](const fs::path&, double) {
                               decoded = true;
                               return std::optional<QImage>();
                           }),
                 BookmarkError);
    EXPECT_FALSE(decoded);
}

} // namespace
} // namespace quillmark
