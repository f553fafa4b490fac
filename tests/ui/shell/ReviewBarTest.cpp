// The review bar and the project search in the window: the "New" filter,
// the kept count, the search row and its result list, and choosing a hit.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <gtest/gtest.h>

#include "support/KeyPresses.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioText.h"
#include "ui/review/ProjectSearchResults.h"
#include "ui/review/ReviewBar.h"
#include "ui/review/ReviewSelection.h"
#include "ui/review/SectionControl.h"
#include "ui/shell/ContentViewFixture.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Each frame gets a random id. The kept flag maps to isSelected, and hero, fresh and kept all
// default to false.
CandidateFrame still(double time, const std::string& lyric, bool hero = false, bool fresh = false,
                     bool kept = false) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = time;
    frame.lyric = lyric;
    frame.isHero = hero;
    frame.isFresh = fresh;
    frame.isSelected = kept;
    return frame;
}

// Clips always last three seconds; only the start time, lyric and flags vary.
MotionCandidate clip(double start, const std::string& lyric, bool fresh = false, bool kept = false) {
    MotionCandidate motion;
    motion.id = Uuid::random();
    motion.start = start;
    motion.duration = 3;
    motion.lyric = lyric;
    motion.isFresh = fresh;
    motion.isSelected = kept;
    return motion;
}

class ReviewBarTest : public test::ContentViewTest {
  protected:
    // Three stills and one clip. The fresh ones are still 75, still 130 and the clip, which makes
    // "New 3". The kept ones are still 12, still 130 and the clip, which makes "3 kept". "neon"
    // matches stills 12 and 75 and the clip, but not "quiet bridge".
    QuillmarkProject reviewed() {
        QuillmarkProject project = withMaster(test::namedProject("Nova Lights"));
        project.frames = {still(12, "neon rain <b>falls</b>", true, false, true),
                          still(75, "neon city", false, true), still(130, "quiet bridge", false, true, true)};
        project.motions = {clip(40, "neon skyline", true, true)};
        return project;
    }
    ReviewBar& bar() { return *content().reviewBar(); }
    ProjectSearchResults& results() { return *content().searchResults(); }
    // Focuses the search field, types into it, then flushes events so the model query and the
    // result list have caught up.
    void type(const QString& text) {
        bar().searchField()->setFocus();
        test::typeText(bar().searchField(), text);
        test::runPendingEvents();
    }
};

TEST_F(ReviewBarTest, NewFilterAndKeptCount) {
    ContentView& view = open({reviewed()});
    ASSERT_NE(view.reviewBar(), nullptr);
    EXPECT_EQ(bar().sectionControl(), view.sectionControl());
    EXPECT_EQ(bar().freshButton()->text(), "New 3") << "two fresh stills and a fresh clip";
    EXPECT_TRUE(bar().freshButton()->isVisibleTo(&bar()));
    EXPECT_EQ(bar().freshButton()->toolTip(), "New this pass");
    EXPECT_EQ(bar().keptCount()->text(), "3 kept");
    // The New button's text is ink while the filter is off and accent once it is on.
    EXPECT_EQ(bar().freshButton()->textColor().rgb(), StudioPalette::ink().rgb());

    bar().freshButton()->click();
    EXPECT_TRUE(model().review().showFreshOnly);
    EXPECT_EQ(bar().freshButton()->textColor().rgb(), StudioPalette::accent().rgb());

    // The count follows keeps; the button stays while the filter is on and
    // goes with the last fresh item.
    model().updateSelectedProject([](QuillmarkProject& project) {
        project.frames[0].isSelected = false;
        for (CandidateFrame& frame : project.frames)
            frame.isFresh = false;
        project.motions[0].isFresh = false;
    });
    EXPECT_EQ(bar().keptCount()->text(), "2 kept");
    EXPECT_FALSE(bar().freshButton()->isVisibleTo(&bar()));
}

TEST_F(ReviewBarTest, TheSearchRowAndItsResults) {
    open({reviewed()});
    // isVisibleTo(mainColumn) checks visibility relative to the column, independent of whether the
    // window itself is shown.
    EXPECT_FALSE(results().isVisibleTo(content().mainColumn())) << "no query, no list";
    EXPECT_FALSE(bar().clearButton()->isVisibleTo(&bar()));

    // A query of only spaces is stored verbatim but counts as empty: no clear button and no result
    // list.
    type("   ");
    EXPECT_EQ(bar().searchField()->text(), "   ") << "the field keeps the spaces";
    EXPECT_EQ(model().review().libraryQuery, "   ");
    EXPECT_FALSE(bar().clearButton()->isVisibleTo(&bar()));
    EXPECT_FALSE(results().isVisibleTo(content().mainColumn()));

    // The trailing space is trimmed for matching, so "neon " finds the same three items as "neon".
    type("neon ");
    EXPECT_TRUE(bar().clearButton()->isVisibleTo(&bar()));
    ASSERT_TRUE(results().isVisibleTo(content().mainColumn()));
    EXPECT_EQ(results().header()->text(), "3 in this project");
    ASSERT_EQ(results().rows().size(), 3u);
    // Rows are named by kind and mm:ss time, so the still at 12 seconds reads "Still 00:12"; the
    // clip sorts last here.
    EXPECT_EQ(results().rows()[0]->accessibleName(), "Still 00:12");
    EXPECT_EQ(results().rows()[2]->accessibleName().left(5), "Clip ");
    EXPECT_LE(results().list()->height(), ProjectSearchResults::listHighest);

    // A query set on the model flows back into the field unchanged, including its leading spaces
    // and newline.
    model().setLibraryQuery("  <i>nothing</i>\n");
    test::runPendingEvents();
    EXPECT_EQ(bar().searchField()->text(), "  <i>nothing</i>\n");
    // The header trims the whitespace but keeps the markup as literal text between curly quotes;
    // the header role is checked as ink.
    EXPECT_EQ(results().header()->text(),
              QString::fromUtf8("No stills, clips, or verticals match \u201c<i>nothing</i>\u201d."))
        << "trimmed and echoed as it stands";
    EXPECT_EQ(results().header()->role(), StudioRole::ink);
    // With no match, the list hides and the results panel shows its own clear button. Clicking it
    // empties the query in both the model and the field and hides the panel.
    ASSERT_TRUE(results().clearButton()->isVisibleTo(&results()));
    EXPECT_FALSE(results().list()->isVisibleTo(&results()));
    results().clearButton()->click();
    test::runPendingEvents();
    EXPECT_EQ(model().review().libraryQuery, "");
    EXPECT_EQ(bar().searchField()->text(), "");
    EXPECT_FALSE(results().isVisibleTo(content().mainColumn()));

    type("bridge");
    bar().clearButton()->click();
    EXPECT_EQ(model().review().libraryQuery, "");
}

// Choosing a hit switches to the tab for its kind and focuses the item. The hero still goes to the
// hero tab, a plain still to social, and the clip to motion. The fresh-only filter is also
// switched off.
TEST_F(ReviewBarTest, ChoosingAHitOpensItsTabWithTheItemFocused) {
    const QuillmarkProject project = reviewed();
    ContentView& view = open({project});
    model().setShowFreshOnly(true);
    type("neon");
    ASSERT_EQ(results().rows().size(), 3u);

    // Row 0 is the hero still at 12 seconds. It is not fresh, and the fresh-only filter set above
    // is cleared by the click.
    results().rows()[0]->click(); // the hero still
    EXPECT_EQ(view.selection(), ReviewSection::hero);
    EXPECT_TRUE(view.sectionControl()->segment(ReviewSection::hero)->isChecked());
    EXPECT_EQ(view.review().selectedFrameID(), project.frames[0].id);
    EXPECT_EQ(model().review().reviewFocusID, project.frames[0].id);
    EXPECT_FALSE(model().review().showFreshOnly);
    EXPECT_TRUE(results().isVisibleTo(view.mainColumn())) << "the search text stays, and its list";

    // Row 1 is the fresh, non-hero still at 75 seconds, so it lands in the social section.
    results().rows()[1]->click();
    EXPECT_EQ(view.selection(), ReviewSection::social);
    EXPECT_EQ(model().review().reviewFocusID, project.frames[1].id);

    results().rows()[2]->click();
    EXPECT_EQ(view.selection(), ReviewSection::motion);
    EXPECT_EQ(model().review().reviewFocusID, project.motions[0].id) << "the clip for Keep / Reject";
}

// Types one character at a time. After each key the field keeps focus and the cursor sits after
// the typed text. The model query equals the typed prefix, and the column, section and field
// widgets are the same objects as before.
TEST_F(ReviewBarTest, TypingKeepsTheFieldsFocusAndCursorWhileTheTabFilters) {
    QuillmarkProject project = reviewed();
    open({project});
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    // The batch section is chosen because its wall filters as the query changes.
    content().setSelection(ReviewSection::batch); // the 9:16 wall follows the search as it is typed
    QWidget* column = content().mainColumn();
    QWidget* section = content().sectionContent();
    QLineEdit* field = bar().searchField();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());

    const QString text = QStringLiteral("neon sky");
    for (int index = 0; index < text.size(); ++index) {
        test::typeText(field, text.mid(index, 1));
        test::runPendingEvents();
        ASSERT_TRUE(field->hasFocus()) << "after " << index + 1 << " keys";
        EXPECT_EQ(field->cursorPosition(), index + 1);
        EXPECT_EQ(model().review().libraryQuery, text.left(index + 1).toStdString());
    }
    EXPECT_EQ(content().mainColumn(), column);
    EXPECT_EQ(content().sectionContent(), section);
    EXPECT_EQ(content().reviewBar()->searchField(), field);

    // Editing in the middle keeps the cursor there too.
    field->setCursorPosition(4);
    test::typeText(field, "!");
    test::runPendingEvents();
    EXPECT_EQ(field->text(), "neon! sky");
    EXPECT_EQ(field->cursorPosition(), 5);
    // The field's own undo removes the "!" and the model query follows it back to "neon sky".
    field->undo();
    EXPECT_EQ(model().review().libraryQuery, "neon sky") << "an undo in the field filters too";
}

// Fourteen extra stills all contain "neon", so the search finds 3 + 14 = 17 hits. That is enough
// to reach the listHighest cap, so the rows scroll.
TEST_F(ReviewBarTest, TheBarWithResultsInBothAppearances) {
    QuillmarkProject project = reviewed();
    for (int index = 0; index < 14; ++index)
        project.frames.push_back(
            still(200 + index * 7, "neon " + std::to_string(index), false, index % 3 == 0));
    open({project});
    window->resize(1480, 920);
    type("neon");
    for (const bool dark : {false, true}) {
        model().setAppearance(dark ? QuillmarkAppearance::dark : QuillmarkAppearance::light);
        test::runPendingEvents();
        const QImage picture = window->grab().toImage();
        // Each shot is saved under shots in the working directory, and also under QM_SHOT_DIR when
        // that variable is set.
        std::vector<fs::path> folders{fs::current_path() / "shots"};
        if (const char* folder = std::getenv("QM_SHOT_DIR"))
            folders.emplace_back(folder);
        for (const fs::path& folder : folders) {
            fs::create_directories(folder);
            picture.save(QString::fromStdString(
                (folder / (std::string("review-bar-search-") + (dark ? "dark" : "light") + ".png"))
                    .string()));
        }
        const QPoint barCorner = bar().mapTo(window.get(), QPoint(4, 4));
        // mapTo gives logical coordinates while the grabbed image is in device pixels, so the
        // point is scaled by the image's devicePixelRatio.
        EXPECT_EQ(picture.pixelColor(barCorner * picture.devicePixelRatio()).rgb(),
                  StudioPalette::panel().rgb());
        // Sampled four pixels inside the results panel's bottom-left corner, in window
        // coordinates.
        const QPoint listCorner = results().mapTo(window.get(), QPoint(4, results().height() - 4));
        EXPECT_EQ(picture.pixelColor(listCorner * picture.devicePixelRatio()).rgb(),
                  StudioPalette::panel().rgb());
        EXPECT_EQ(results().header()->text(), "17 in this project");
        EXPECT_EQ(results().list()->height(), ProjectSearchResults::listHighest)
            << "the rows scroll inside it";
        EXPECT_EQ(results().rows().size(), 17u);
    }
}

} // namespace
} // namespace quillmark
