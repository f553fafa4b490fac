/*
 * Checks the still thumbnail widget and the pure rules behind it: the load key, the aspect used
 * for layout and the pixel width to load. The widget tests store stills as files in a temporary
 * home, load them through a real model and wait for the view's loaded signal. They show that a
 * load is tied to the current still and to the view being shown and alive, so a replaced still, a
 * hidden view or a destroyed view leaves no late picture and no stored thumbnail. A last test
 * draws a picture, a failed view and a loading view in light and dark appearances and samples
 * their colours.
 */
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QImage>

#include "app/AppState.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"
#include "ui/kit/AppearanceRestoringTest.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioPalette.h"
#include "ui/review/StillThumbnail.h"
#include "ui/review/StillThumbnailRules.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Writes every shot to a shots folder under the working directory, and also to QM_SHOT_DIR when
// that is set and not empty.
void saveShot(const QImage& picture, const std::string& name) {
    std::vector<fs::path> folders{fs::current_path() / "shots"};
    if (const char* extra = std::getenv("QM_SHOT_DIR"); extra && *extra)
        folders.emplace_back(extra);
    for (const auto& folder : folders) {
        fs::create_directories(folder);
        EXPECT_TRUE(picture.save(QString::fromStdString((folder / name).string())));
    }
}

class StillThumbnailTest : public test::AppearanceRestoringTest {
  protected:
    // A still whose thumbnail is a picture of one colour and size.
    CandidateFrame stillOf(const std::string& name, QColor colour, QSize size = {400, 200}) {
        // Saves a one-colour picture of the given size in the temp home and returns a still with a
        // new id that points at it.
        const fs::path file = temp.home() / (name + ".png");
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        EXPECT_TRUE(picture.save(QString::fromStdString(file.string())));
        CandidateFrame still;
        still.id = Uuid::random();
        still.thumbnailPath = file.string();
        return still;
    }

    // Stores just this project and starts the harness with the given services.
    AppState& startWith(QuillmarkProject project, AppServices services = {}) {
        PersistedState stored;
        stored.projects = {std::move(project)};
        test::writeLibrary(stored);
        return harness.startLoaded(std::move(services));
    }
};

TEST(StillThumbnailRulesTest, KeyAspectAndLoadWidth) {
    CandidateFrame still;
    still.id = Uuid::random();
    still.thumbnailPath = "/t.jpg";
    still.rescuedPath = "/r.png";
    still.rescueAccepted = true;
    // The key joins id, the optional path, thumbnail path, rescued path and rescue flag with
    // dashes; an absent optional path leaves the two dashes side by side.
    EXPECT_EQ(stillThumbnailLoadKey(still, std::string("/v.png")),
              still.id.toString() + "-/v.png-/t.jpg-/r.png-true");
    EXPECT_EQ(stillThumbnailLoadKey(still, std::nullopt), still.id.toString() + "--/t.jpg-/r.png-true");

    struct Case {
        std::optional<QSize> picture;
        double aspect;
    };
    // A missing picture or one only a pixel wide or high falls back to 16:9; otherwise the aspect
    // is width over height, so 300 by 400 gives 0.75.
    for (const Case& c : {Case{std::nullopt, 16.0 / 9}, Case{QSize(1, 500), 16.0 / 9},
                          Case{QSize(500, 1), 16.0 / 9}, Case{QSize(300, 400), 0.75}, Case{QSize(2, 2), 1.0}})
        EXPECT_DOUBLE_EQ(stillThumbnailAspect(c.picture), c.aspect);

    EXPECT_EQ(stillThumbnailLoadWidth(0, 2), 640) << "not laid out yet: the card size";
    EXPECT_EQ(stillThumbnailLoadWidth(300, 2), 600);
    // 301 times 1.5 is 451.5, which comes out as 452.
    EXPECT_EQ(stillThumbnailLoadWidth(301, 1.5), 452);
}

TEST_F(StillThumbnailTest, ChangingTheStillWhileItLoadsShowsOnlyTheNewPicture) {
    const CandidateFrame red = stillOf("red", Qt::red);
    const CandidateFrame blue = stillOf("blue", Qt::blue, {300, 400});
    QuillmarkProject project = test::namedProject("Stills");
    project.frames = {red, blue};
    AppState& model = startWith(project);

    StillThumbnail view(model);
    view.resize(200, 112);
    view.show();
    int landed = 0;
    QObject::connect(&view, &StillThumbnail::loaded, [&] { ++landed; });
    view.setStill(red);
    EXPECT_TRUE(view.isLoading());
    // Replacing the still before the red load answers must drop the red result: only one loaded
    // signal and a blue picture are expected.
    view.setStill(blue); // before the red load could answer
    ASSERT_TRUE(test::runEventsUntil([&] { return landed > 0; }));
    test::runEventsFor(std::chrono::milliseconds(50)); // a late red answer would land here
    EXPECT_EQ(landed, 1);
    ASSERT_TRUE(view.image().has_value());
    EXPECT_EQ(view.image()->pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(view.image()->width(), 200) << "scaled on the worker to the width shown";
    // Blue is 300 by 400, aspect 0.75, so a width of 300 asks for a height of 400.
    EXPECT_NEAR(view.heightForWidth(300), 400, 1) << "the picture's own aspect";

    // The same key again loads nothing; an unreadable still fails with the mark.
    view.setStill(blue);
    // The key matches the picture already shown, so no load starts.
    EXPECT_FALSE(view.isLoading());
    CandidateFrame missing = blue;
    missing.id = Uuid::random();
    missing.timestamp = 50; // no saved still near it to stand in
    missing.thumbnailPath = (temp.home() / "gone.png").string();
    view.setStill(missing);
    ASSERT_TRUE(test::runEventsUntil([&] { return landed == 2; }));
    EXPECT_TRUE(view.failed());
    EXPECT_FALSE(view.image().has_value());
    // A failed still uses the 16:9 fallback, so 320 wide gives 180.
    EXPECT_EQ(view.heightForWidth(320), 180);
}

TEST_F(StillThumbnailTest, AViewThatGoesStopsItsLoadBeforeItGrabsFromTheMaster) {
    QM_REQUIRE_FFMPEG();
    // Makes a one-second green master so a still whose thumbnail file is missing can be grabbed
    // from it.
    const fs::path master = test::makeMedia(temp.home(), "master.mp4",
                                            test::args({{"-f", "lavfi", "-i", "color=c=green:s=320x180:d=1"},
                                                        {"-c:v", "libx264", "-pix_fmt", "yuv420p"}}));
    CandidateFrame gone;
    gone.id = Uuid::random();
    // 0.5 s lies inside the one-second master.
    gone.timestamp = 0.5;
    gone.thumbnailPath = (temp.home() / "missing-a.jpg").string();
    CandidateFrame kept = gone;
    kept.id = Uuid::random();
    kept.thumbnailPath = (temp.home() / "missing-b.jpg").string();
    QuillmarkProject project = test::namedProject("Stills");
    project.frames = {gone, kept};
    project.sourceBookmark = makeBookmark(master);
    AppState& model = startWith(project);

    auto leaving = std::make_unique<StillThumbnail>(model);
    leaving->show();
    leaving->setStill(gone);
    // Destroys the view right after its load starts; the check below expects its grab never to be
    // saved.
    leaving.reset(); // before its grab could be kept as the still's thumbnail

    StillThumbnail staying(model);
    staying.show();
    int landed = 0;
    QObject::connect(&staying, &StillThumbnail::loaded, [&] { ++landed; });
    staying.setStill(kept);
    ASSERT_TRUE(test::runEventsUntil([&] { return landed == 1; }));
    ASSERT_TRUE(staying.image().has_value());
    const auto& frames = model.selectedProject()->frames;
    EXPECT_NE(frames[1].thumbnailPath, kept.thumbnailPath) << "the staying view's grab became a thumbnail";
    EXPECT_EQ(frames[0].thumbnailPath, gone.thumbnailPath) << "the stopped load kept nothing";
}

TEST_F(StillThumbnailTest, HidingStopsTheLoadAndShowingStartsItAgain) {
    const CandidateFrame red = stillOf("red", Qt::red);
    QuillmarkProject project = test::namedProject("Stills");
    project.frames = {red};
    AppState& model = startWith(project);

    StillThumbnail view(model);
    view.setStill(red);
    // A view that has not been shown starts no load even with a still set.
    EXPECT_FALSE(view.isLoading()) << "an unshown view loads nothing";
    view.show();
    EXPECT_TRUE(view.isLoading());
    view.hide();
    EXPECT_FALSE(view.isLoading());
    int landed = 0;
    QObject::connect(&view, &StillThumbnail::loaded, [&] { ++landed; });
    // Showing again restarts the stopped load, and exactly one loaded signal follows.
    view.show();
    ASSERT_TRUE(test::runEventsUntil([&] { return landed == 1; }));
    test::runEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(landed, 1);
    EXPECT_TRUE(view.image().has_value());
}

TEST_F(StillThumbnailTest, PictureSpinnerAndFailedMarkInBothAppearances) {
    const CandidateFrame red = stillOf("red", QColor(200, 40, 40), {640, 360});
    CandidateFrame missing = red;
    missing.id = Uuid::random();
    missing.timestamp = 50; // no saved still near it to stand in
    missing.thumbnailPath = (temp.home() / "gone.png").string();
    QuillmarkProject project = test::namedProject("Stills");
    project.frames = {red, missing};
    AppServices services;
    services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
    AppState& model = startWith(project, services);

    QWidget canvas;
    canvas.setAutoFillBackground(true);
    auto* row = new QHBoxLayout(&canvas);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    // Three views of 240 by 135, side by side inside 16-pixel margins and spacing, so pixel (36,
    // 36) of the canvas falls inside the first view.
    StillThumbnail picture(model), failed(model), loading(model);
    for (StillThumbnail* view : {&picture, &failed, &loading}) {
        view->setFixedSize(240, 135);
        row->addWidget(view);
    }
    canvas.show();
    int pictureLanded = 0, failedLanded = 0;
    QObject::connect(&picture, &StillThumbnail::loaded, [&] { ++pictureLanded; });
    QObject::connect(&failed, &StillThumbnail::loaded, [&] { ++failedLanded; });
    picture.setStill(red);
    failed.setStill(missing);
    ASSERT_TRUE(test::runEventsUntil([&] { return pictureLanded == 1 && failedLanded == 1; }));
    // Shown only for the grab, so its load is under way and never lands.
    QSizePolicy keepSpace = loading.sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true);
    loading.setSizePolicy(keepSpace);
    loading.hide();
    // Set while hidden, so its load starts only when it is shown for each grab and has not landed
    // when the grab is taken.
    loading.setStill(red);

    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model.setAppearance(appearance);
        // Lets the appearance change reach the widgets before the grab.
        test::runPendingEvents();
        loading.show();
        ASSERT_TRUE(loading.isLoading());
        const QImage shot = canvas.grab().toImage();
        loading.hide();
        const bool dark = appearance == QuillmarkAppearance::dark;
        saveShot(shot, dark ? "still-thumbnail-dark.png" : "still-thumbnail-light.png");
        SCOPED_TRACE(dark ? "dark" : "light");
        EXPECT_EQ(shot.pixel(16 + 20, 16 + 20), QColor(200, 40, 40).rgb());
        // The failed mark and the loading spinner are both expected to sit on the palette's track
        // colour at this corner in each appearance.
        EXPECT_EQ(shot.pixel(failed.mapTo(&canvas, QPoint(6, 6))), StudioPalette::track().rgb());
        EXPECT_EQ(shot.pixel(loading.mapTo(&canvas, QPoint(6, 6))), StudioPalette::track().rgb());
    }
}

} // namespace
} // namespace quillmark
