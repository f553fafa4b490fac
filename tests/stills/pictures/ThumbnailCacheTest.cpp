/*
 * Checks the thumbnail loader and the parts it leans on. These are a path-keyed image cache that
 * serves any request its picture is large enough for, a cost measure for entries, and a
 * least-recently-used cache bounded by count and total cost. The last part is a gate that limits
 * concurrent decodes and hands freed slots to waiters in arrival order. The loader's cache is
 * global, so the fixture clears it before and after each test.
 */
#include "stills/pictures/ThumbnailCache.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "stills/pictures/StillImages.h"
#include "stills/pictures/ThumbnailDecodeGate.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

class ThumbnailCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { thumbnailImageCache().clear(); }
    void TearDown() override { thumbnailImageCache().clear(); }

    // Every call rewrites the same still.jpg, replacing the previous picture.
    std::string still(int width, int height) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(QColor(90, 140, 200));
        const fs::path path = dir.path() / "still.jpg";
        StillPixels::writeJPEG(picture, path, 0.9);
        return path.string();
    }
    test::TempDir dir;
};

TEST_F(ThumbnailCacheTest, ACachedPictureServesRequestsItIsLargeEnoughFor) {
    const std::string path = still(1600, 900);
    auto first = loadThumbnail(std::optional(path), 480, {});
    ASSERT_TRUE(first);
    // A 1600x900 still requested at 480 decodes to 480 on its longer side, about 480x270.
    EXPECT_EQ(largestPixelDimension(*first), 480);

    // Served from the cache up to 484 px even when the file is gone.
    fs::rename(path, path + ".moved");
    EXPECT_EQ(loadThumbnail(std::optional(path), 484, {})->width(), 480);
    // 640 is beyond what the cached 480 picture may serve, so the loader needs the file, which has
    // been moved away.
    EXPECT_FALSE(loadThumbnail(std::optional(path), 640, {})) << "a larger request decodes again";
    fs::rename(path + ".moved", path);
    EXPECT_EQ(loadThumbnail(std::optional(path), 640, {})->width(), 640);
    // A smaller request reuses the larger cached picture without decoding it down.
    EXPECT_EQ(loadThumbnail(std::optional(path), 128, {})->width(), 640) << "the 640 picture serves 128";
    // Tiny requests decode at 32 px.
    thumbnailImageCache().clear();
    EXPECT_EQ(loadThumbnail(std::optional(path), 20, {})->width(), 32);
}

TEST_F(ThumbnailCacheTest, NoPathStoppedCallersAndUndecodableFilesGiveNone) {
    EXPECT_FALSE(loadThumbnail(std::optional<std::string>(), 480, {}));
    EXPECT_FALSE(loadThumbnail(std::optional<std::string>(""), 480, {}));
    std::stop_source stopped;
    stopped.request_stop();
    // The still is valid, but the token is already stopped, so no decode is attempted.
    EXPECT_FALSE(loadThumbnail(std::optional(still(300, 200)), 480, stopped.get_token()));

    const std::string text = test::writeTextFile(dir.path() / "notes.jpg", "not a picture").string();
    EXPECT_FALSE(loadThumbnail(std::optional(text), 480, {}));
    EXPECT_FALSE(loadThumbnail(text)) << "the card loader's whole-file fallback fails too";
    // The shared gate holds no slots afterwards, so the failed and stopped loads gave back
    // whatever they took.
    EXPECT_EQ(ThumbnailDecodeGate::shared().active(), 0) << "every slot went back";
}

TEST(ThumbnailCacheCost, FourBytesAPixelOfTheLongerAndShorterSide) {
    // 640*360*4 = 921600 and 100*1*4 = 400. A null image costs 1, not 0.
    EXPECT_EQ(thumbnailCacheCost(QImage(640, 360, QImage::Format_RGB32)), 921600u);
    EXPECT_EQ(thumbnailCacheCost(QImage(100, 1, QImage::Format_RGB32)), 400u);
    EXPECT_EQ(thumbnailCacheCost(QImage()), 1u);
}

TEST(ImageCache, EvictsTheLeastRecentlyUsedPastEitherBound) {
    // The cache holds at most 3 entries with a total cost of at most 1000.
    image::ImageCache cache(3, 1000);
    const QImage picture(4, 4, QImage::Format_RGB32);
    cache.insert("a", picture, 100);
    cache.insert("b", picture, 100);
    cache.insert("c", picture, 100);
    ASSERT_TRUE(cache.object("a")); // now the most recent
    cache.insert("d", picture, 100);
    EXPECT_FALSE(cache.object("b")) << "past the count";
    EXPECT_EQ(cache.count(), 3u);
    // Trace: after d the cache holds c, a, d at 300. Adding e at 900 gives four entries costing
    // 1200. Dropping c brings it to three at 1100, and dropping a brings it to 1000.
    cache.insert("e", picture, 900);
    EXPECT_EQ(cache.totalCost(), 1000u) << "past the cost the oldest entries went until it held";
    EXPECT_FALSE(cache.object("c"));
    EXPECT_FALSE(cache.object("a"));
    EXPECT_TRUE(cache.object("d"));
    cache.insert("e", picture, 50);
    EXPECT_EQ(cache.totalCost(), 150u) << "a store replaces the entry of its key";
}

TEST(ThumbnailDecodeGate, WaitersAreServedInArrivalOrder) {
    // The gate has two slots, and both are taken before any waiter starts.
    ThumbnailDecodeGate gate(2);
    ASSERT_TRUE(gate.acquire({}));
    ASSERT_TRUE(gate.acquire({}));

    std::vector<int> order;
    std::mutex orderLock;
    std::vector<std::jthread> waiters;
    for (int index = 0; index < 3; ++index) {
        waiters.emplace_back([&, index] {
            ASSERT_TRUE(gate.acquire({}));
            {
                std::lock_guard guard(orderLock);
                order.push_back(index);
            }
        });
        // The next waiter starts only once this one is queued.
        while (gate.waiting() != index + 1)
            std::this_thread::yield();
    }
    // One slot at a time, each taken before the next is given back.
    for (std::size_t served = 1; served <= 3; ++served) {
        // Each release passes one slot to the head waiter. Spinning until that waiter records
        // itself keeps the next release from racing ahead.
        gate.release();
        while (true) {
            std::lock_guard guard(orderLock);
            if (order.size() == served)
                break;
        }
    }
    waiters.clear();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    // Each release went straight to a waiter, so the active count stayed at 2.
    EXPECT_EQ(gate.active(), 2) << "slots passed on directly";
    gate.release();
    gate.release();
    gate.release();
    // Three releases from 2 stop at 0 rather than going negative.
    EXPECT_EQ(gate.active(), 0) << "never below 0";
}

TEST(ThumbnailDecodeGate, AStoppedWaiterLeavesTheGateAsItFoundIt) {
    ThumbnailDecodeGate gate(1);
    ASSERT_TRUE(gate.acquire({}));
    std::stop_source stop;
    // got starts true, so the check fails unless acquire actually returns false.
    std::atomic<bool> got = true;
    std::jthread waiter([&] { got = gate.acquire(stop.get_token()); });
    while (gate.waiting() != 1)
        std::this_thread::yield();
    stop.request_stop();
    waiter.join();
    EXPECT_FALSE(got);
    EXPECT_EQ(gate.waiting(), 0);
    // The stopped waiter leaves the queue and takes no slot, so the holder's single slot is
    // unchanged.
    EXPECT_EQ(gate.active(), 1);
    gate.release();
    EXPECT_EQ(gate.active(), 0);
}

} // namespace
} // namespace quillmark
