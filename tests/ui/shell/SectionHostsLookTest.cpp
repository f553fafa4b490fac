// Every tab's host in the window over a project with stills, clips, a beat
// and a vertical, drawn offscreen in both appearances. With QM_SHOT_DIR set
// the pictures are saved there to look at.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QImage>
#include <gtest/gtest.h>

#include "support/MediaFixtures.h"
#include "ui/kit/StudioPalette.h"
#include "ui/review/ActionTimeline.h"
#include "ui/review/ClipsList.h"
#include "ui/review/StillsWall.h"
#include "ui/shell/BatchWall.h"
#include "ui/shell/ContentViewFixture.h"
#include "ui/shell/DeskView.h"
#include "ui/shell/PackPanel.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

class SectionHostsLookTest : public test::ContentViewTest {
  protected:
    // Flushes pending events first, so the latest selection and appearance change are drawn before
    // the whole window is grabbed. The picture is returned whether or not it is saved. An empty
    // QM_SHOT_DIR counts as unset. Otherwise the folder is created if needed and the shot is
    // written there as name + ".png".
    QImage shot(const std::string& name) {
        test::runPendingEvents();
        const QImage picture = window->grab().toImage();
        if (const char* folder = std::getenv("QM_SHOT_DIR"); folder && *folder) {
            fs::create_directories(folder);
            picture.save(QString::fromStdString((fs::path(folder) / (name + ".png")).string()));
        }
        return picture;
    }

    // Six stills with ffmpeg pictures (the first a kept hero, two fresh),
    // three clips, a beat over the second still and one vertical.
    QuillmarkProject reviewedProject() {
        QuillmarkProject project = withMaster(test::namedProject("Nova Lights"));
        project.song = "Night Drive";
        const char* sources[] = {"mandelbrot", "testsrc2",  "gradients",
                                 "cellauto",   "smptebars", "rgbtestsrc"};
        // makeMedia writes each still into this folder, so the folder has to exist before the loop
        // runs.
        fs::create_directories(temp.home() / "stills");
        // Each still comes from a different lavfi pattern in sources, so the six cards show six
        // different pictures.
        for (int i = 0; i < 6; ++i) {
            CandidateFrame still;
            still.id = Uuid::random();
            // Still times are 8 + 14·i: 8, 22, 36, 50, 64 and 78 seconds.
            still.timestamp = 8.0 + 14 * i;
            // Odd stills (1, 3, 5) get "neon city lights", the same words as the beat's transcript
            // below.
            still.lyric = i % 2 ? "neon city lights" : "hold the line";
            still.thumbnailPath =
                test::makeMedia(
                    temp.home() / "stills", std::to_string(i) + ".jpg",
                    {"-f", "lavfi", "-i", std::string(sources[i]) + "=size=640x360", "-frames:v", "1"})
                    .string();
            // Only still 0 is the hero. Stills 0 and 3 are selected, and stills 4 and 5 are fresh.
            still.isHero = i == 0;
            still.isSelected = i == 0 || i == 3;
            still.isFresh = i == 4 || i == 5;
            project.frames.push_back(still);
        }
        for (int i = 0; i < 3; ++i) {
            MotionCandidate clip;
            clip.id = Uuid::random();
            // Clips start at 10, 35 and 60 seconds and each lasts 3 seconds. Only the first is
            // selected.
            clip.start = 10.0 + 25 * i;
            clip.duration = 3;
            clip.reason = i == 0 ? "Fast motion burst with the crowd" : "Cinematic hold on the singer";
            clip.isSelected = i == 0;
            project.motions.push_back(clip);
        }
        ActionBeat beat;
        beat.start = 20;
        beat.duration = 6;
        beat.action = VisualAction::performance;
        beat.transcript = "neon city lights";
        beat.audioEnergy = 0.62;
        // Links go by id, so they can only be set after the frames and motions above have been
        // pushed.
        beat.linkedFrameIDs = {project.frames[1].id};
        beat.linkedMotionIDs = {project.motions[0].id};
        project.actionBeats = {beat};
        SocialVersion vertical;
        // The one vertical covers 12 to 27 seconds.
        vertical.rangeStart = 12;
        vertical.rangeDuration = 15;
        project.socialVersions = {vertical};
        return project;
    }
};

TEST_F(SectionHostsLookTest, EveryTabsHostInBothAppearances) {
    QM_REQUIRE_FFMPEG();
    ContentView& view = open({reviewedProject()});
    // A fixed window size keeps the sidebar sample at (10, 600) and the shots comparable from run
    // to run.
    window->resize(1480, 920);
    // Pairs each review section with the stem of its shot's file name. The social tab is saved as
    // "stills" and the motion tab as "clips".
    const std::pair<ReviewSection, const char*> tabs[] = {
        {ReviewSection::moments, "desk"},      {ReviewSection::hero, "hero"},
        {ReviewSection::social, "stills"},     {ReviewSection::motion, "clips"},
        {ReviewSection::lyrics, "lyrics"},     {ReviewSection::audio, "audio"},
        {ReviewSection::timeline, "timeline"}, {ReviewSection::batch, "batch"},
    };
    // Every tab is visited in light first, then in dark, giving sixteen shots named like
    // "tab-desk-light".
    for (const bool dark : {false, true}) {
        model().setAppearance(dark ? QuillmarkAppearance::dark : QuillmarkAppearance::light);
        for (const auto& [section, name] : tabs) {
            SCOPED_TRACE(name);
            view.setSelection(section);
            test::runPendingEvents();
            QWidget* content = view.sectionContent();
            ASSERT_NE(content, nullptr);
            // Only tabs that host a StillsWall wait until every card's picture has loaded. An
            // empty card list counts as not ready, so the wait cannot pass without any cards.
            if (auto* wall = content->findChild<StillsWall*>()) {
                ASSERT_TRUE(test::runEventsUntil([&] {
                    for (FrameCard* card : wall->cards())
                        if (!card->picture()->image())
                            return false;
                    return !wall->cards().empty();
                })) << "the cards in view show their pictures";
            }
            const QImage picture = shot(std::string("tab-") + name + (dark ? "-dark" : "-light"));
            // Only rgb() is compared, so the alpha channel does not matter. The sidebar must use
            // the panel colour in both appearances.
            EXPECT_EQ(picture.pixelColor(10, 600).rgb(), StudioPalette::panel().rgb()) << "the sidebar";
            // Most tabs hold their PackPanel as a child. The desk tab's panel is reached through
            // DeskView::packPanel instead.
            auto* panel = content->findChild<PackPanel*>();
            if (panel == nullptr)
                panel = qobject_cast<DeskView*>(content)->packPanel();
            ASSERT_TRUE(panel->isVisibleTo(window.get())) << "every tab ends with its pack panel";
            // The point is 4 px in from the panel's right edge and 2 px up from its bottom, in the
            // window's logical coordinates.
            const QPoint foot = panel->mapTo(window.get(), QPoint(panel->width() - 4, panel->height() - 2));
            // The grabbed image is in device pixels, so the point is scaled. At a ratio of 2,
            // (300, 800) becomes (600, 1600). A non-zero alpha means the panel's foot was painted.
            EXPECT_NE(picture.pixelColor(foot * picture.devicePixelRatio()).alpha(), 0);
        }
    }
}

} // namespace
} // namespace quillmark
