/*
 * Drives PhonePreview through three cases: the caption shown as the inputs switch between a still
 * preview and a live one, the order of poster loads when the poster path changes while an earlier
 * decode is still blocked, and which path the loader is asked for when the inputs give none. Each
 * test builds the widget with a PosterLoader callable and shows it. It then either changes the
 * inputs with setInputs or spins the event loop with the test helpers until a condition holds,
 * because poster results arrive later from a worker.
 */
#include <future>

#include <gtest/gtest.h>

#include "support/EventLoop.h"
#include "ui/review/PhonePreview.h"
#include "ui/review/SocialCutPreview.h"
#include "ui/review/SocialViewFixture.h"

namespace quillmark {
namespace {

// Fills in a fixed poster path so each test varies only the version, the transcript and whatever
// fields it sets afterwards.
PhonePreview::Inputs inputsFor(const SocialVersion& version,
                               const std::vector<TranscriptSegment>& transcript) {
    PhonePreview::Inputs inputs;
    inputs.version = version;
    inputs.transcript = transcript;
    inputs.posterPath = "/stills/a.jpg";
    return inputs;
}

TEST(PhonePreviewTest, ShowsTheHeadlineThenTheLineAtTheLivePicturesStartAndKeepsItWhenPaused) {
    SocialVersion version = test::socialVersion(10);
    version.rangeDuration = 20;
    // The headline is the confident line; 0.2 s in nobody sings.
    std::vector<TranscriptSegment> transcript = {test::line(12, 4, "we run until the morning")};
    PhonePreview preview(inputsFor(version, transcript), test::colourPosterLoader());
    preview.resize(200, 356);
    preview.show();
    // Before going live, the caption is the transcript's headline line.
    EXPECT_EQ(preview.caption(), "we run until the morning");

    // Live inputs create a cut preview whose caption follows the playing picture rather than the
    // headline. At its start no line is confident, so the caption is empty.
    PhonePreview::Inputs live = inputsFor(version, transcript);
    live.isLive = true;
    live.sourceURL = "/no/such/master.mp4"; // playing it fails; the caption steps do not depend on it
    preview.setInputs(live);
    ASSERT_NE(preview.cutPreview(), nullptr);
    EXPECT_EQ(preview.caption(), "") << "no confident line 0.2 s in";

    // Going back to non-live removes the cut preview, but the headline is not restored: the
    // caption stays empty.
    live.isLive = false;
    preview.setInputs(live);
    EXPECT_EQ(preview.cutPreview(), nullptr);
    EXPECT_EQ(preview.caption(), "");
}

TEST(PhonePreviewTest, AStalePosterNeverReplacesTheNewerOne) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The loader blocks on the shared future only for the slow path, so the first request stays in
    // flight while the second completes. Red marks the slow result and green the quick one.
    PosterLoader loader = [released](const std::string& path, int, std::stop_token) -> std::optional<QImage> {
        if (path == "/stills/slow.jpg")
            released.wait(); // the first poster is slow to decode
        QImage picture(10, 10, QImage::Format_RGB32);
        picture.fill(path == "/stills/slow.jpg" ? Qt::red : Qt::green);
        return picture;
    };
    SocialVersion version = test::socialVersion(10);
    PhonePreview::Inputs inputs = inputsFor(version, {});
    inputs.posterPath = "/stills/slow.jpg";
    PhonePreview preview(inputs, loader);
    preview.show();

    // Changing the path while the slow decode is blocked starts a second load, which finishes
    // first.
    inputs.posterPath = "/stills/quick.jpg";
    preview.setInputs(inputs);
    ASSERT_TRUE(test::runEventsUntil([&] { return preview.poster().has_value(); }));
    // The slow decode is released only after the quick poster is shown. The 100 ms of events give
    // the stale result time to arrive, and the pixel must still be green.
    release.set_value();
    test::runEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(preview.poster()->pixelColor(0, 0), QColor(Qt::green));
}

// With an empty posterPath, the preview falls back to the version's own posterPath. The loader
// also checks that it is asked for a maximum size of 480 pixels.
TEST(PhonePreviewTest, WithoutAPathTheVersionsOwnPosterIsAsked) {
    std::vector<std::string> asked;
    SocialVersion version = test::socialVersion(10);
    version.posterPath = "/stills/own.jpg";
    PhonePreview::Inputs inputs = inputsFor(version, {});
    inputs.posterPath.clear();
    PhonePreview preview(inputs, [&asked](const std::string& path, int maxPixel, std::stop_token) {
        EXPECT_EQ(maxPixel, 480);
        asked.push_back(path); // runs on the worker; read after the result arrives
        return std::optional<QImage>();
    });
    int loaded = 0;
    // Counting posterLoaded emissions gives a point after which `asked` can be read, since the
    // loader appends to it on another thread.
    QObject::connect(&preview, &PhonePreview::posterLoaded, [&loaded] { ++loaded; });
    preview.show();
    ASSERT_TRUE(test::runEventsUntil([&] { return loaded == 1; }));
    EXPECT_EQ(asked, std::vector<std::string>{"/stills/own.jpg"});
    // A loader that returns no image leaves the poster empty, yet posterLoaded still fires once.
    EXPECT_FALSE(preview.poster().has_value());
}

} // namespace
} // namespace quillmark
