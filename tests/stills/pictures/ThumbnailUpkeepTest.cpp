/*
 * Checks the upkeep that spots thumbnails whose shape no longer matches their full-resolution
 * copy, shows the copy instead, and rewrites the thumbnail once. It also checks the glance
 * measures of brightness, sharpness and an aesthetic score. The tests write real JPEGs, so
 * staleness is judged from sizes read back from disk.
 */
#include "stills/pictures/ThumbnailUpkeep.h"

#include <atomic>
#include <thread>
#include <vector>

#include <QPainter>

#include <gtest/gtest.h>

#include "stills/pictures/StillGlance.h"
#include "stills/pictures/StillImages.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace StillPixels;

QImage filled(int width, int height, QColor colour = QColor(120, 120, 120)) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

TEST(ThumbnailUpkeep, StalenessTable) {
    struct Case {
        int tw, th, fw, fh;
        bool stale;
    };
    // 480x270 is 16:9 against a 4:3 copy, so it is stale, and 480x360 matches that copy. 1500x800
    // against 1500x1000 is not stale because its width is not more than 8 px smaller. A copy side
    // of 1 is never judged.
    const Case cases[] = {
        {480, 270, 1440, 1080, true},   // 16:9 thumbnail of a 4:3 copy
        {480, 360, 1440, 1080, false},  // same shape
        {1500, 800, 1500, 1000, false}, // not smaller by more than 8 px
        {480, 270, 1, 1080, false},     // a side below 2
        {480, 270, 1440, 1440, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(thumbnailIsStale(c.tw, c.th, c.fw, c.fh), c.stale)
            << c.tw << "x" << c.th << " " << c.fw << "x" << c.fh;
}

TEST(ThumbnailUpkeep, TheCardShowsTheFullCopyOfAStaleThumbnailAndRewritesItOnce) {
    test::TempDir dir;
    const fs::path thumb = dir.path() / "a.jpg", full = dir.path() / "Full" / "a.jpg";
    writeJPEG(filled(480, 270), thumb, 0.9);
    writeJPEG(filled(1440, 1080), full, 0.9);
    // The leading blank is trimmed. The full copy is shown, and true marks the thumbnail as stale.
    EXPECT_EQ(thumbnailDisplayFile(" " + thumb.string()), (ThumbnailDisplay{full.string(), true}));

    // Many threads at once: exactly one writes.
    std::atomic<int> written = 0;
    std::vector<std::jthread> threads;
    for (int index = 0; index < 6; ++index)
        threads.emplace_back([&] {
            // Six threads try at once, and only one write succeeds; the rest return false.
            if (regenerateThumbnail(thumb.string(), filled(1440, 1080)))
                ++written;
        });
    threads.clear();
    EXPECT_EQ(written.load(), 1);
    // The rewrite keeps the copy's 4:3 shape at 480 on the longer side, which is 480x360.
    EXPECT_EQ(pixelSize(thumb.string()), (StillSize{480, 360}));
    EXPECT_EQ(thumbnailDisplayFile(thumb.string()), (ThumbnailDisplay{thumb.string(), false}));
    EXPECT_FALSE(regenerateThumbnail(thumb.string(), filled(1440, 1080))) << "no longer stale";
}

TEST(ThumbnailUpkeep, MissingAndUnreadableFiles) {
    test::TempDir dir;
    // An empty, missing or unreadable thumbnail needs making. The display lookup gives none for
    // blank or unreadable paths.
    EXPECT_TRUE(needsThumbnail(""));
    EXPECT_FALSE(thumbnailDisplayFile("  "));
    EXPECT_TRUE(needsThumbnail((dir.path() / "gone.jpg").string()));
    const fs::path text = test::writeTextFile(dir.path() / "t.jpg", "text");
    EXPECT_TRUE(needsThumbnail(text.string()));
    EXPECT_FALSE(thumbnailDisplayFile(text.string()));
    // Thumbnail gone, full copy kept: the copy is shown, not stale.
    const fs::path full = dir.path() / "Full" / "b.jpg";
    writeJPEG(filled(800, 600), full, 0.9);
    EXPECT_EQ(thumbnailDisplayFile((dir.path() / "b.jpg").string()),
              (ThumbnailDisplay{full.string(), false}));
    // A failed write leaves the old file and lets the path go.
    const fs::path blocked = test::writeTextFile(dir.path() / "blocked", "x") / "c.jpg";
    // Nothing exists under the blocking file, so there is nothing to judge stale, and no write is
    // attempted.
    EXPECT_FALSE(regenerateThumbnail(blocked.string(), filled(10, 10))) << "not stale: nothing to rewrite";
}

TEST(StillGlance, UniformGreyHasNoContrastOrSharpnessAndEdgesDo) {
    const WallPreview::Glance grey = WallPreview::glance(filled(640, 360, QColor(128, 128, 128)));
    EXPECT_NEAR(grey.lumaMean, 128.0 / 255, 1e-3);
    EXPECT_NEAR(grey.sharpness, 0, 1e-9);
    EXPECT_NEAR(grey.aesthetic, 0, 1e-9);

    // Alternate rows shift by one square, drawing a checkerboard of 20 px squares full of hard
    // edges.
    QImage checks = filled(960, 540, Qt::black);
    QPainter painter(&checks);
    for (int y = 0; y < 540; y += 20)
        for (int x = (y / 20 % 2) * 20; x < 960; x += 40)
            painter.fillRect(x, y, 20, 20, Qt::white);
    painter.end();
    const WallPreview::Glance sharp = WallPreview::glance(checks);
    EXPECT_GT(sharp.sharpness, 0.5);
    EXPECT_NEAR(sharp.aesthetic, 0.85, 0.05);
    // A null image gives a default-constructed Glance.
    EXPECT_EQ(WallPreview::glance(QImage()), WallPreview::Glance{});
}

} // namespace
} // namespace quillmark
