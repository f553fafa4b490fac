/*
 * Renders the review views on the fixture project and samples pixels against the palette roles
 * each view is expected to paint. A wall of four versions, one phone card, the expanded recipe
 * bar, the version editor and the section bar are each shown, allowed to settle and grabbed. A
 * second test scrolls a long wall halfway and scans a column of pixels for a gap as tall as a
 * missing card. Posters come from the fixture's colour loader, and the tests wait for them before
 * grabbing.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <QScrollBar>

#include "support/EventLoop.h"
#include "ui/kit/StudioPalette.h"
#include "ui/review/PhoneCard.h"
#include "ui/review/SectionPickerBar.h"
#include "ui/review/SocialRecipeBar.h"
#include "ui/review/SocialVersionEditor.h"
#include "ui/review/SocialViewFixture.h"
#include "ui/review/SocialWall.h"

namespace quillmark {
namespace {

// Draws the views offscreen and checks the colours a studio sees first. With
// QM_VIEW_SHOTS set to a folder, the pictures are also saved there to look at.
class SocialViewsLookTest : public test::SocialViewTest {
  protected:
    // Shows the view and runs pending events first so layout and painting have happened before the
    // grab.
    QImage shot(QWidget& view, const char* name) {
        view.show();
        test::runPendingEvents();
        const QImage picture = view.grab().toImage();
        // The shot is saved only when QM_VIEW_SHOTS is set; the checks use the in-memory picture
        // either way.
        if (const char* folder = std::getenv("QM_VIEW_SHOTS")) {
            std::filesystem::create_directories(folder);
            picture.save(QString::fromStdString((std::filesystem::path(folder) / name).string()));
        }
        return picture;
    }
};

TEST_F(SocialViewsLookTest, WallBarEditorAndSectionsDrawTheirRoleColours) {
    SocialVersion kept = test::socialVersion(10, CaptionStyle::block, SocialLook::film);
    kept.isKept = true;
    kept.isFresh = true;
    kept.posterPath = "/stills/one.jpg";
    SocialVersion night = test::socialVersion(30, CaptionStyle::poster, SocialLook::night);
    night.framing = SocialFraming::closeup;
    night.posterPath = "/stills/two.jpg";
    SocialVersion whisper = test::socialVersion(0, CaptionStyle::whisper);
    whisper.posterPath = "/stills/three.jpg";
    // Same style and look as the kept version and a start 0.2 s later, so the wall has a near-twin
    // next to it.
    SocialVersion twin = test::socialVersion(10.2, CaptionStyle::block, SocialLook::film);
    twin.posterPath = "/stills/four.jpg";
    QuillmarkProject project = projectWith({kept, night, whisper, twin});
    // Any bookmark gives the project a master, which the recipe bar needs before it shows Add
    // versions.
    project.sourceBookmark = std::vector<std::uint8_t>{1};
    // No stored sections, so the section bar draws its preset chips.
    project.socialSections = {};
    AppState& model = start(project);

    SocialWall wall(model, {}, test::colourPosterLoader());
    wall.resize(1000, 760);
    wall.show();
    // Waits for every card's poster so the grab includes the pictures, not empty frames.
    for (PhoneCard* card : wall.cards())
        test::runEventsUntil([card] { return card->preview().poster().has_value(); });
    const QImage wallShot = shot(wall, "wall.png");
    PhoneCard* keptCard = wall.card(kept.id);
    // A point 3 pixels in from the kept card's left edge and 60 down, mapped into the wall so it
    // can be read from the wall's grab.
    const QPoint phoneEdge = keptCard->mapTo(&wall, QPoint(3, 60));
    EXPECT_EQ(wallShot.pixelColor(phoneEdge), QColor(Qt::black)) << "the phone body";
    // The wall's top-left corner lies outside any card and shows the window background.
    EXPECT_EQ(wallShot.pixelColor(4, 4).rgb(), StudioPalette::windowBackground().rgb());
    const QImage cardShot = shot(*keptCard, "phone-card.png");
    EXPECT_EQ(cardShot.pixelColor(3, 60), QColor(Qt::black)) << "the phone body";

    SocialRecipeBar bar(model, {});
    // Expanded, so the grab includes the chip groups, and sized to the height they ask for.
    bar.setExpanded(true);
    bar.resize(1000, bar.sizeHint().height());
    const QImage barShot = shot(bar, "recipe-bar.png");
    EXPECT_EQ(barShot.pixelColor(2, 2).rgb(), StudioPalette::panel().rgb());

    // Empty actions and no master path: this editor is only drawn.
    SocialVersionEditor editor(
        model, {}, kept.id, std::nullopt, [] {}, test::colourPosterLoader());
    editor.resize(760, 620);
    editor.show();
    test::runEventsUntil([&] { return editor.preview()->poster().has_value(); });
    const QImage editorShot = shot(editor, "editor.png");
    EXPECT_EQ(editorShot.pixelColor(4, 4).rgb(), StudioPalette::panel().rgb());

    SectionPickerBar sections(model, {});
    sections.resize(1000, sections.sizeHint().height());
    const QImage sectionShot = shot(sections, "section-bar.png");
    EXPECT_EQ(sectionShot.pixelColor(2, 2).rgb(), StudioPalette::panel().rgb());
}

TEST_F(SocialViewsLookTest, ALongWallScrolledHalfwayShowsNoGapWhereCardsAreBuiltLate) {
    std::vector<SocialVersion> versions;
    for (int index = 0; index < 60; ++index) {
        versions.push_back(test::socialVersion(index * 3.0, CaptionStyle::poster));
        versions.back().posterPath = "/stills/" + std::to_string(index) + ".jpg";
    }
    AppState& model = start(projectWith(versions));
    SocialWall wall(model, {}, test::colourPosterLoader());
    wall.resize(1000, 760);
    wall.show();
    // Jumps to the middle of a 60-version wall, where cards may be built only after the scroll.
    wall.verticalScrollBar()->setValue(wall.verticalScrollBar()->maximum() / 2);
    test::runPendingEvents();
    for (PhoneCard* card : wall.cards())
        test::runEventsUntil([card] { return card->preview().poster().has_value(); });
    const QImage picture = shot(wall, "wall-scrolled.png");

    // Down the middle of the first column, only the gaps between rows show
    // the background: a card missing from view would leave a phone-tall gap.
    const int x = wall.cards().front()->mapTo(&wall, QPoint(wall.cards().front()->width() / 2, 0)).x();
    // run counts consecutive background pixels going down; any other colour resets it to 0, and
    // longest keeps the maximum.
    int run = 0;
    int longest = 0;
    for (int y = 0; y < wall.viewport()->height(); ++y) {
        run = picture.pixelColor(x, y).rgb() == StudioPalette::windowBackground().rgb() ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // A phone card is taller than it is wide, so a missing card would leave a run of background
    // longer than the card's width, while the gaps between rows should be shorter.
    EXPECT_LT(longest, wall.cards().front()->width()) << "no card-sized hole in view";
}

} // namespace
} // namespace quillmark
