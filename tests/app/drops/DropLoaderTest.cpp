/*
 * Tests the drop loader. droppedProviders turns a QMimeData into providers, and loadDroppedURLs
 * loads each one and reports the resulting paths in drop order through a completion on the
 * context's thread. loadDroppedURL and copyDroppedData turn offered media bytes into copies inside
 * the dropped-copies folder. The load helper turns the event loop until the completion fires.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <QMimeData>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/drops/DropLoader.h"
#include "app/drops/DroppedCopies.h"
#include "platform/foundation/AtomicFile.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Gives the raw bytes of a string without a trailing zero.
std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

class DropLoaderTest : public test::TempHomeTest {
  protected:
    // Runs the loader and waits for its completion on the main thread.
    std::vector<fs::path> load(const QMimeData& data) {
        // Stays empty until the completion runs, which is what the wait polls for.
        std::optional<std::vector<fs::path>> result;
        loadDroppedURLs(droppedProviders(data), &context, [&](std::vector<fs::path> urls) { result = urls; });
        EXPECT_TRUE(test::runEventsUntil([&] { return result.has_value(); }));
        // If the wait timed out, the test has already failed and an empty list is returned.
        return result.value_or(std::vector<fs::path>{});
    }

    QObject context;
};

TEST_F(DropLoaderTest, UrlListsGiveTheirLocalFiles) {
    QMimeData data;
    // The https URL is left out and the .. step is resolved; order is not checked here, hence the
    // sort.
    data.setUrls({QUrl::fromLocalFile("/tmp/one.mp4"), QUrl("https://example.com/two.mp4"),
                  QUrl::fromLocalFile("/tmp/x/../three.wav")});
    auto urls = load(data);
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls, (std::vector<fs::path>{"/tmp/one.mp4", "/tmp/three.wav"}));
}

TEST_F(DropLoaderTest, FilesComeInTheDropsOrderWhicheverLoadEndsFirst) {
    // The first entry's load ends only after the second's has ended; an
    // entry that yields nothing leaves no gap.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/slow-first"), QUrl::fromLocalFile("/tmp/nothing"),
                  QUrl::fromLocalFile("/tmp/fast-second")});
    // The promise makes the first entry's load wait until the third entry's load has finished, so
    // completion order differs from drop order.
    std::promise<void> secondLoaded;
    std::shared_future<void> secondDone = secondLoaded.get_future().share();
    // A custom loader wrapping loadDroppedURL is passed as the fourth argument of loadDroppedURLs.
    const DroppedURLLoad load = [&](const DroppedProvider& provider) -> std::optional<fs::path> {
        const auto file = loadDroppedURL(provider);
        if (*file == "/tmp/slow-first")
            EXPECT_EQ(secondDone.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        if (*file == "/tmp/fast-second")
            secondLoaded.set_value();
        if (*file == "/tmp/nothing")
            return std::nullopt;
        return file;
    };
    std::optional<std::vector<fs::path>> result;
    loadDroppedURLs(
        droppedProviders(data), &context, [&](std::vector<fs::path> urls) { result = urls; }, load);
    ASSERT_TRUE(test::runEventsUntil([&] { return result.has_value(); }));
    // The result keeps the drop order and leaves out the entry that gave nullopt.
    EXPECT_EQ(*result, (std::vector<fs::path>{"/tmp/slow-first", "/tmp/fast-second"}));
}

TEST_F(DropLoaderTest, TextNamesAFile) {
    QMimeData data;
    // The text form accepts a localhost host and decodes %20 into a blank.
    data.setText("file://localhost/tmp/My%20Song.mp3\n");
    EXPECT_EQ(load(data), std::vector<fs::path>{"/tmp/My Song.mp3"});

    QMimeData words;
    words.setText("not a file");
    // Plain words and an empty QMimeData both give no files.
    EXPECT_TRUE(load(words).empty());
    EXPECT_TRUE(load(QMimeData()).empty());
}

TEST_F(DropLoaderTest, OfferedMovieBytesAreCopiedAndNeverReplaceAnEarlierCopy) {
    QMimeData data;
    data.setData("video/mp4", "first movie");
    // The PDF offer is ignored, and only the movie bytes become a copy.
    data.setData("application/pdf", "not media");
    const auto first = load(data);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].parent_path(), droppedCopiesFolder());
    EXPECT_EQ(first[0].extension(), ".mp4");

    // The same offer again gets a name of its own: the first copy may be the
    // media behind another project's grant.
    data.setData("video/mp4", "second movie");
    const auto second = load(data);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0], first[0]);
    // The second load leaves the first copy's contents untouched.
    EXPECT_EQ(readFileContents(first[0]), "first movie");
    EXPECT_EQ(readFileContents(second[0]), "second movie");
}

TEST_F(DropLoaderTest, MovieBytesArePreferredToSoundBytes) {
    DroppedProvider provider;
    // The sound offer is listed first, yet the video bytes win.
    provider.representations = {{"audio/mpeg", bytes("sound")}, {"video/quicktime", bytes("picture")}};
    const auto copy = loadDroppedURL(provider);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->extension(), ".mp3");
    EXPECT_EQ(readFileContents(*copy), "picture");
}

TEST_F(DropLoaderTest, ACopyThatCannotBeWrittenGivesNothing) {
    // The cache folder's place is taken by a regular file.
    fs::create_directories(temp.cacheHome().parent_path());
    // A regular file where the cache folder should be makes the copy fail; copyDroppedData returns
    // nullopt rather than throwing.
    fs::remove_all(temp.cacheHome());
    test::writeTextFile(temp.cacheHome(), "in the way");
    EXPECT_EQ(copyDroppedData(bytes("movie"), "Dropped.mp4"), std::nullopt);
}

TEST_F(DropLoaderTest, CopiesAreNamedSafely) {
    // A name with parent-directory steps still lands directly in the copies folder.
    const auto copy = copyDroppedData(bytes("x"), "../../escape.mp4");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parent_path(), droppedCopiesFolder());
}

} // namespace
} // namespace quillmark
