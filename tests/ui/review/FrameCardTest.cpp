// The still card: its version, caption and label rules as tables, the card
// keeping its arrows' choice until the version list changes, its context
// menu, its keep and hero controls reaching the model, and its picture from
// a loader answering out of order.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QMenu>

#include "CardInput.h"
#include "HeldPictureLoader.h"
#include "app/AppState.h"
#include "app/pack/PackJobController.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioText.h"
#include "ui/review/FrameCard.h"
#include "ui/review/FrameCardRules.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using StillPixels::Version;
using StillPixels::VersionRole;

// These three versions feed the tables below; their roles decide the label and which version opens
// by default.
const Version original{"/stills/a.jpg", VersionRole::original};
const Version saved{"/stills/Upscales/x.png", VersionRole::saved};
const Version creative{"/stills/Upscales/a-creative.png", VersionRole::creative};

// An empty list and a lone original get no label, but a lone creative version still shows its
// badge. The second field is the badge followed by ", ", which the spoken label uses. The shown
// index picks which version is named, so index 1 of original-plus-saved reads "Saved".
TEST(FrameCardRules, VersionLabels) {
    struct Case {
        std::vector<Version> versions;
        std::optional<std::size_t> shown;
        VersionLabel label;
    };
    const std::vector<Case> cases{
        {{}, std::nullopt, {}},
        {{original}, 0, {}},
        {{original, creative}, 0, {"Original", "Original, "}},
        {{creative}, 0, {"Creative upscale", "Creative upscale, "}},
        {{original, saved}, 1, {"Saved", "Saved, "}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(versionLabel(c.versions, c.shown), c.label) << versionSignature(c.versions);
}

TEST(FrameCardRules, ArrowsWrapAndHoldUntilTheListChanges) {
    const std::vector<Version> three{original, saved, creative};
    VersionChoice choice;
    // With the flag set, the default is the creative version, index 2 of three; without it, index
    // 0. An empty list shows nothing.
    EXPECT_EQ(shownVersionIndex(three, choice, true), 2u) << "a rescued still opens on its creative version";
    EXPECT_EQ(shownVersionIndex(three, choice, false), 0u);
    EXPECT_EQ(shownVersionIndex({}, choice, true), std::nullopt);

    // Stepping +1 from the default index 2 wraps to 0. The choice also stores the signature of the
    // list it was made on.
    choice = stepVersion(three, choice, true, +1);
    EXPECT_EQ(choice, (VersionChoice{0, versionSignature(three)})) << "next on the last shows the first";
    choice = stepVersion(three, choice, true, -1);
    EXPECT_EQ(choice.index, 2u) << "previous on the first shows the last";
    // From 2, stepping -1 again gives 1, and shownVersionIndex then honours that stored choice.
    choice = stepVersion(three, choice, true, -1);
    EXPECT_EQ(shownVersionIndex(three, choice, true), 1u);

    const std::vector<Version> four{original, saved, saved, creative};
    // The four-version list has another signature, so the stored index 1 is ignored and the
    // default (0 without the flag) returns.
    EXPECT_EQ(shownVersionIndex(four, choice, false), 0u) << "a new version brings back the default";
    // With one version, stepping hands back the choice unchanged.
    EXPECT_EQ(stepVersion({original}, choice, true, +1), choice) << "a single version does not step";
}

// The caption trims the lyric. Without a lyric, it falls back to the scores' reasons, joined with
// " · ". The spoken text is "Frame at", then the time (75.5 s reads 01:15.500), the score, the
// version's spoken text and the caption.
TEST(FrameCardRules, CaptionAndSpokenLabel) {
    CandidateFrame still;
    still.timestamp = 75.5;
    still.lyric = "  city lights  ";
    still.scores.faceQuality = 0.2;
    EXPECT_EQ(frameCaption(still), "city lights");

    still.lyric.clear();
    EXPECT_EQ(frameCaption(still), still.scores.reasonText()) << "no lyric, no expression";
    still.scores.faceQuality = 0.9;
    still.scores.smileLift = 0.09;
    still.scores.duplicatePenalty = 0.8;
    EXPECT_EQ(frameCaption(still), "Joyful expression · Similar to a stronger selection");

    const std::string spoken = frameAccessibilityText(still, {"Original", "Original, "});
    // The score is overall × 100 cast to an integer, so it truncates rather than rounds.
    const auto score = static_cast<long long>(still.scores.overall() * 100);
    EXPECT_EQ(spoken, "Frame at 01:15.500, score " + std::to_string(score) +
                          ", Original, Joyful expression · Similar to a stronger selection");
    still.scores.lumaMean = 0.01; // a black frame is below quality
    ASSERT_TRUE(still.scores.isBelowQuality());
    // A below-quality still gets ", Below quality, " inserted into its spoken text.
    EXPECT_NE(frameAccessibilityText(still, {}).find(", Below quality, "), std::string::npos);
}

// Only project people with a name are listed: an id with no matching person and an unnamed person
// are both dropped. A null project gives no names. With both flags set, the grid-selected look
// wins; the first flag alone gives the focused look.
TEST(FrameCardRules, PeopleAndLook) {
    QuillmarkProject project;
    NamedPerson ana;
    ana.name = "Ana";
    NamedPerson unnamed;
    project.people = {ana, unnamed};
    CandidateFrame still;
    still.personIDs = {Uuid::random(), unnamed.id, ana.id};
    EXPECT_EQ(stillPeopleNames(still, &project), std::vector<std::string>{"Ana"});
    EXPECT_TRUE(stillPeopleNames(still, nullptr).empty());
    EXPECT_EQ(cardLook(true, true), CardLook::gridSelected);
    EXPECT_EQ(cardLook(true, false), CardLook::focused);
    EXPECT_EQ(cardLook(false, false), CardLook::plain);
}

class FrameCardTest : public test::TempHomeTest {
  protected:
    // Writes a one-project library holding the given stills and people to the temp home, then
    // starts the model loaded from it. Card controls therefore act on a real project.
    AppState& start(std::vector<CandidateFrame> frames, std::vector<NamedPerson> people = {}) {
        QuillmarkProject project = test::namedProject("Card");
        project.frames = std::move(frames);
        project.people = std::move(people);
        PersistedState stored;
        stored.projects = {project};
        test::writeLibrary(stored);
        return harness.startLoaded();
    }

    // Separators become "—", so a menu's layout compares as a flat list of strings.
    static std::vector<std::string> titles(const QMenu& menu) {
        std::vector<std::string> out;
        for (const QAction* action : menu.actions())
            out.push_back(action->isSeparator() ? "—" : action->text().toStdString());
        return out;
    }

    test::AppStateHarness harness;
    // Holds every picture request until a test answers it, in whatever order the test picks.
    test::HeldPictureLoader pictures;
};

// A real rescued file makes the card open on the creative version, with one load request for that
// path. Next wraps to Original, issues a second request and stops the first. The loader answers in
// reverse order, and only the current version's picture may show.
TEST_F(FrameCardTest, ShowsItsVersionAndIgnoresALateAnswerForAnother) {
    CandidateFrame still;
    still.id = Uuid::random();
    still.rescuedPath = (temp.home() / "rescued.png").string();
    QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(still.rescuedPath));
    AppState& model = start({still});

    FrameCard card(model, pictures.loader(), {.frame = still, .versions = {original, creative}});
    // Sized by heightForWidth, as a grid would lay the card out.
    card.resize(300, card.heightForWidth(300));
    card.show();
    EXPECT_EQ(card.versionLabel().badge, "Creative upscale")
        << "a rescued file opens on the creative version";
    EXPECT_TRUE(card.previousButton()->isVisible());
    ASSERT_EQ(pictures.count(), 1u);
    EXPECT_EQ(pictures.request(0).versionPath, creative.path);

    // Clicks at a point inside the next button, through real mouse events.
    test::clickWith(*card.nextButton(), QPoint(18, 18));
    EXPECT_EQ(card.versionLabel().badge, "Original");
    EXPECT_EQ(card.accessibleName().toStdString().find("Original, ") != std::string::npos, true);
    ASSERT_EQ(pictures.count(), 2u);
    EXPECT_TRUE(pictures.request(0).stop.stop_requested()) << "the other version's load is stopped";

    // The answers come back the wrong way round: only the current one shows.
    pictures.answer(1, Qt::green);
    // The current request is answered first, and the test waits until the card shows it.
    ASSERT_TRUE(test::runEventsUntil([&] { return card.picture()->image().has_value(); }));
    // The stopped request is answered late. After 30 ms, the picture must still be the green one,
    // and painting must not have happened on the GUI thread.
    pictures.answer(0, Qt::red);
    test::runEventsFor(std::chrono::milliseconds(30));
    EXPECT_EQ(card.picture()->image()->pixelColor(1, 1), QColor(Qt::green));
    EXPECT_FALSE(pictures.paintedOnGuiThread);

    // The same list keeps the choice; a new version file brings the default back.
    card.setInputs({.frame = still, .versions = {original, creative}});
    // The same list keeps the user's choice of Original. A list with one more version has a new
    // signature, so the default creative version returns.
    EXPECT_EQ(card.versionLabel().badge, "Original");
    card.setInputs({.frame = still, .versions = {original, saved, creative}});
    EXPECT_EQ(card.versionLabel().badge, "Creative upscale");
}

// The keep and hero buttons change the model's frame. The card's accessible names change only
// after the updated frame is fed back, flipping from "Reject frame" and "Add to Hero Selects" to
// "Keep frame" and "Remove from Hero Selects".
TEST_F(FrameCardTest, ControlsReachTheModelAndTheCardShowsTheResult) {
    CandidateFrame still;
    still.id = Uuid::random();
    still.timestamp = 12;
    AppState& model = start({still});
    FrameCard card(model, pictures.loader(), {.frame = still});
    card.resize(300, card.heightForWidth(300));
    card.show();
    EXPECT_FALSE(card.previousButton()->isVisible()) << "no arrows without two versions";
    EXPECT_EQ(card.keepButton()->accessibleName(), "Reject frame");
    EXPECT_EQ(card.heroButton()->accessibleName(), "Add to Hero Selects");

    card.keepButton()->click();
    EXPECT_TRUE(model.selectedProject()->frames[0].isSelected);
    card.heroButton()->click();
    EXPECT_TRUE(model.selectedProject()->frames[0].isHero);
    card.setInputs({.frame = model.selectedProject()->frames[0]});
    EXPECT_EQ(card.keepButton()->accessibleName(), "Keep frame");
    EXPECT_EQ(card.heroButton()->accessibleName(), "Remove from Hero Selects");

    std::vector<std::string> events;
    QObject::connect(&card, &FrameCard::inspectRequested, [&](const Uuid&) { events.push_back("inspect"); });
    QObject::connect(&card, &FrameCard::gridToggleRequested,
                     [&](const Uuid&) { events.push_back("toggle"); });
    QObject::connect(&card, &FrameCard::gridRangeRequested, [&](const Uuid&) { events.push_back("range"); });
    // The caption's centre is a point on the card away from its buttons. Plain, Ctrl and Shift
    // clicks there map to inspect, toggle and range.
    const QPoint onCaption = card.caption()->geometry().center();
    test::clickWith(card, onCaption);
    test::clickWith(card, onCaption, Qt::ControlModifier);
    test::clickWith(card, onCaption, Qt::ShiftModifier);
    // A press and release at different points raise nothing, so exactly three events are expected.
    test::dragOver(card, QPoint(20, 20), QPoint(40, 40)); // a drag belongs to the grid's rubber band
    EXPECT_EQ(events, (std::vector<std::string>{"inspect", "toggle", "range"}));
}

// With no people, the menu lists its fixed entries, and "Generate more" is disabled. Once the
// project has people, the still is linked to Ana and an export filler is set, the export entries
// come first with a separator. A "Label as" submenu then lists every project person.
TEST_F(FrameCardTest, ContextMenuFollowsThePeopleOfTheStillAndProject) {
    CandidateFrame still;
    still.id = Uuid::random();
    AppState& model = start({still});
    FrameCard card(model, pictures.loader(), {.frame = still});
    QMenu menu;
    card.fillContextMenu(menu);
    EXPECT_EQ(titles(menu),
              (std::vector<std::string>{"Generate more of this person", "Name person…", "Add keyword…", "—",
                                        "Reveal Still", "Reveal Stills Folder"}));
    EXPECT_FALSE(menu.actions()[0]->isEnabled()) << "no person and no face on the still";

    NamedPerson ana;
    ana.name = "Ana";
    NamedPerson duo;
    duo.name = "Tom & Jo";
    // The people go into the model's project, while the still's link and names reach the card
    // through setInputs.
    model.updateSelectedProject([&](QuillmarkProject& project) { project.people = {ana, duo}; });
    still.personIDs = {ana.id};
    card.setInputs({.frame = still, .people = {"Ana"}});
    card.setExportMenuFiller([](QMenu& into, const CandidateFrame&) { into.addAction("Export Still"); });
    QMenu second;
    card.fillContextMenu(second);
    EXPECT_EQ(titles(second), (std::vector<std::string>{"Export Still", "—", "Generate more of this person",
                                                        "Name person…", "Label as", "Add keyword…", "—",
                                                        "Reveal Still", "Reveal Stills Folder"}));
    // Index 2 is "Generate more of this person", now enabled because the still has a named person.
    EXPECT_TRUE(second.actions()[2]->isEnabled());
    ASSERT_NE(second.actions()[4]->menu(), nullptr);
    QMenu* labelAs = second.actions()[4]->menu();
    // An ampersand is doubled so Qt shows it literally instead of taking it as a shortcut mark.
    EXPECT_EQ(titles(*labelAs), (std::vector<std::string>{"Ana", "Tom && Jo"}))
        << "no shortcut mark in a name";
    std::vector<std::string> named;
    // Records whenever the pack job reports that it is naming a person, so triggering a label can
    // be seen to start that flow.
    QObject::connect(&model.packJob(), &PackJobController::changed, [&] {
        if (model.packJob().state().isNamingPerson)
            named.push_back("naming");
    });
    labelAs->actions()[1]->trigger();
    EXPECT_FALSE(named.empty()) << "labelling starts the naming flow";
}

} // namespace
} // namespace quillmark
