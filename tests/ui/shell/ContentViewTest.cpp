/*
 * Exercises the content view through a fixture that opens it over a model: the review section bar
 * and its preset titles, when the main column is rebuilt, the file-drop highlight, the
 * one-at-a-time sheet queue driven by the model's sheet flags, the rescue consent sheet, and a
 * first-run path from a new project to a dropped master. Each test changes state through the model
 * or a widget, then pumps the Qt event loop with runPendingEvents or runEventsUntil before
 * asserting. The view reacts to model signals and deferred events, so an assertion made before
 * pumping would see the old state.
 */
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include "support/KeyPresses.h"

#include "app/rescue/RescueController.h"
#include "stills/rescue/RescueConsent.h"
#include "support/AppStateTestAccess.h"
#include "support/MediaFixtures.h"
#include "ui/kit/EmptyJobBar.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/player/ClipPlaybackSession.h"
#include "ui/review/ReviewSelection.h"
#include "ui/review/SectionControl.h"
#include "ui/sheets/NewProjectSheet.h"
#include "ui/sheets/RescueDisclosureSheet.h"
#include "ui/shell/ContentViewDropHighlight.h"
#include "ui/shell/ContentViewFixture.h"
#include "ui/shell/ContentViewSheets.h"
#include "ui/shell/InspectorPresenter.h"
#include "ui/shell/KeyMonitor.h"
#include "ui/shell/SheetChrome.h"

namespace quillmark {
namespace {

using Titles = std::vector<std::string>;

// Local fixture that adds two shortcuts used by the sheet tests on top of the shared content-view
// fixture.
class ContentViewTest : public test::ContentViewTest {
  protected:
    // Copies the model's SheetState, lets the caller edit the copy, and writes it back with a
    // single setSheets call, so several flags change in one update. It then drains pending events
    // so the sheet presenter has reacted before the next assertion.
    void setSheets(const std::function<void(SheetState&)>& change) {
        SheetState sheets = model().sheets();
        change(sheets);
        model().setSheets(sheets);
        test::runPendingEvents();
    }
    // The dialog the view's sheet presenter is showing now, or nullptr when no sheet is up.
    QDialog* sheet() { return content().sheets().current(); }
};

// Pure mapping with no widgets. The full, press and social presets share one title list, while
// wedding differs only in the third, fifth and eighth titles.
TEST(ReviewSectionTest, TabTitlesFollowThePreset) {
    const Titles music{"Desk", "Hero", "Stills", "Clips", "Lyrics", "Audio", "Timeline", "Batch"};
    const Titles wedding{"Desk", "Hero", "Gallery", "Clips", "Vows", "Audio", "Timeline", "Stories"};
    for (const auto& [preset, titles] :
         std::vector<std::pair<PackPreset, Titles>>{{PackPreset::full, music},
                                                    {PackPreset::press, music},
                                                    {PackPreset::social, music},
                                                    {PackPreset::wedding, wedding}}) {
        // Tags any failure with the preset's raw value, so a wrong row in the loop can be told
        // apart.
        SCOPED_TRACE(std::string(rawValue(preset)));
        EXPECT_EQ(reviewSectionTitles(preset), titles);
    }
    // Every section's raw value must round-trip back to the same section.
    for (const ReviewSection section : allCases<ReviewSection>())
        EXPECT_EQ(fromRawValue<ReviewSection>(rawValue(section)), section);
    // "Desk" is only a display title, not a raw value, so parsing it must fail rather than map to
    // the first section.
    EXPECT_EQ(fromRawValue<ReviewSection>("Desk"), std::nullopt);
}

TEST_F(ContentViewTest, TheReviewBarShowsOnlyForAProjectWithAMaster) {
    QuillmarkProject bare = test::namedProject("Bare");
    QuillmarkProject mastered = withMaster(test::namedProject("Mastered"));
    mastered.preset = PackPreset::wedding;
    mastered.pack.preset = PackPreset::wedding;
    // The bare project is the one shown first, so the view starts with the full-width sidebar, no
    // section control, and the selection on moments (the tab titled Desk).
    ContentView& view = open({bare, mastered});

    EXPECT_EQ(view.sidebar()->width(), ContentView::sidebarWidth);
    EXPECT_EQ(view.sectionControl(), nullptr);
    EXPECT_EQ(view.selection(), ReviewSection::moments);

    // Selecting the mastered wedding project must create the bar with the wedding titles, in a
    // control no wider than 640.
    model().setSelectedProjectID(mastered.id);
    ASSERT_NE(view.sectionControl(), nullptr);
    EXPECT_EQ(view.sectionControl()->titles(),
              QStringList({"Desk", "Hero", "Gallery", "Clips", "Vows", "Audio", "Timeline", "Stories"}));
    EXPECT_LE(view.sectionControl()->maximumWidth(), 640);

    // A click picks the tab; a preset change relabels in place.
    view.sectionControl()->segment(ReviewSection::batch)->click();
    EXPECT_EQ(view.selection(), ReviewSection::batch);
    QWidget* column = view.mainColumn();
    // Changing the preset must relabel the existing control without rebuilding the column: the
    // column pointer stays the same, title 7 becomes "Batch", and the batch segment stays checked.
    model().updateSelectedProject([](QuillmarkProject& project) { project.preset = PackPreset::full; });
    EXPECT_EQ(view.mainColumn(), column);
    EXPECT_EQ(view.sectionControl()->titles().at(7), "Batch");
    EXPECT_TRUE(view.sectionControl()->segment(ReviewSection::batch)->isChecked());

    // Going back to the project without a master drops the bar and returns to the Desk.
    model().setSelectedProjectID(bare.id);
    // Selecting a project without a master removes the control and resets the selection to
    // moments.
    EXPECT_EQ(view.sectionControl(), nullptr);
    EXPECT_EQ(view.selection(), ReviewSection::moments);
}

TEST_F(ContentViewTest, OnlyTheDeskBindingTokenOrAnotherMasterRebuildsTheMainColumn) {
    ContentView& view = open({withMaster(test::namedProject("Token"))});
    view.setSelection(ReviewSection::hero);
    QWidget* column = view.mainColumn();

    // Flips the appearance whichever way it currently is and sets a status. Neither of these
    // unrelated changes may replace the main column.
    model().setAppearance(model().appearance() == QuillmarkAppearance::light ? QuillmarkAppearance::dark
                                                                             : QuillmarkAppearance::light);
    model().setStatus("Something happened.");
    test::runPendingEvents();
    EXPECT_EQ(view.mainColumn(), column);

    // Bumps the desk binding token through test access and emits reviewChanged by hand. This must
    // rebuild the column and reset both the selection and the checked segment to moments.
    test::AppStateTestAccess::review(model()).deskBindingToken += 1;
    emit model().reviewChanged();
    test::runPendingEvents();
    EXPECT_NE(view.mainColumn(), column);
    EXPECT_EQ(view.selection(), ReviewSection::moments) << "a new master starts on the Desk";
    EXPECT_TRUE(view.sectionControl()->segment(ReviewSection::moments)->isChecked());
}

TEST_F(ContentViewTest, TheDropHighlightShowsWhileFilesAreDraggedOverEitherRegion) {
    ContentView& view = open();
    EXPECT_FALSE(view.dropHighlight()->isVisible());

    // dragEnter returns whether the region accepted the drag; a .mp4 path must be accepted. The
    // overlay then covers the whole view and ignores the mouse.
    EXPECT_TRUE(dragEnter(*view.mainRegion(), {temp.home() / "master.mp4"}));
    EXPECT_TRUE(view.isDropTargeted());
    EXPECT_TRUE(view.dropHighlight()->isVisible());
    EXPECT_EQ(view.dropHighlight()->geometry(), view.rect());
    EXPECT_TRUE(view.dropHighlight()->testAttribute(Qt::WA_TransparentForMouseEvents));

    // From the main column over to the sidebar (left, then entered) the highlight stays.
    dragLeave(*view.mainRegion());
    // Leaving one region and entering the other keeps the highlight up. Only a leave with no
    // region entered clears the targeted state.
    EXPECT_TRUE(dragEnter(*view.sidebar(), {temp.home() / "master.mp4"}));
    EXPECT_TRUE(view.dropHighlight()->isVisible());
    dragLeave(*view.sidebar());
    EXPECT_FALSE(view.isDropTargeted());
    EXPECT_FALSE(view.dropHighlight()->isVisible());

    // A drop ends the drag too, and the files reach the intake even when unusable.
    const auto notes = test::writeTextFile(temp.home() / "notes.txt", "text");
    // The .txt drag is not checked for acceptance. The drop must still hide the highlight, and the
    // intake's status message is polled for because it appears only after event processing.
    dragEnter(*view.mainRegion(), {notes});
    drop(*view.mainRegion());
    EXPECT_FALSE(view.dropHighlight()->isVisible());
    EXPECT_TRUE(test::runEventsUntil([&] { return !model().statusMessage().empty(); }));
}

TEST_F(ContentViewTest, SheetsOpenOneAtATimeAndTheirEndClearsTheirFlag) {
    // Both flags are set in one update, and the export sheet must be the one shown. It must be
    // window-modal and parented to the top-level window.
    ContentView& view = open({test::namedProject("Sheets")});
    setSheets([](SheetState& sheets) {
        sheets.isShowingNewProject = true;
        sheets.isShowingExport = true;
    });
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(view.sheets().currentKind(), WindowSheet::exportPack);
    EXPECT_TRUE(sheet()->isVisible());
    EXPECT_EQ(sheet()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet()->parentWidget(), view.window());

    // Rejecting clears the export flag at once. The waiting new-project sheet appears only after
    // events run, hence the polling.
    sheet()->reject();
    EXPECT_FALSE(model().sheets().isShowingExport);
    ASSERT_TRUE(test::runEventsUntil([&] { return view.sheets().currentKind() == WindowSheet::newProject; }));
    ASSERT_NE(qobject_cast<NewProjectSheet*>(sheet()), nullptr);

    // Share asked for meanwhile waits; the model clearing the flag closes the sheet.
    setSheets([](SheetState& sheets) { sheets.isShowingShare = true; });
    // A share request made while new project is up must wait rather than replace the current
    // sheet.
    EXPECT_EQ(view.sheets().currentKind(), WindowSheet::newProject);
    // QPointer turns null when the dialog is destroyed, which lets the test prove the dialog was
    // closed by the model and not merely hidden.
    QPointer<QDialog> newProject = sheet();
    setSheets([](SheetState& sheets) { sheets.isShowingNewProject = false; });
    // Flushes deferred deletes so a deleteLater on the closed sheet has taken effect before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(newProject.isNull());
    // After the new-project sheet closes, the queued share sheet takes its place; rejecting it
    // clears its flag.
    ASSERT_TRUE(test::runEventsUntil([&] { return view.sheets().currentKind() == WindowSheet::share; }));
    sheet()->reject();
    EXPECT_FALSE(model().sheets().isShowingShare);
}

TEST_F(ContentViewTest, ARescueConsentAskedFromTheInspectorSheetShowsOverThatSheet) {
    QuillmarkProject project = test::namedProject("Rescue");
    CandidateFrame still;
    still.id = Uuid::random();
    project.frames = {still};
    // The key monitors and playback session are locals, so they outlive nothing in the fixture.
    // That is why the window is reset at the end of the test.
    KeyMonitors keys;
    ClipPlaybackSession playback;
    open({project});
    content().attachPlayback(playback, keys);
    LibraryLocations library = model().library();
    // Gives the library a one-byte creativeModelBookmark before any rescue is asked for, set up
    // the same way as in the next test.
    library.creativeModelBookmark = std::vector<std::uint8_t>{7};
    model().setLibrary(library);

    // Opens the still inspector sheet for the single frame. It must carry exactly one direct
    // SheetChrome child, as the other sheets do.
    content().review().inspectStill(still.id);
    test::runPendingEvents();
    QDialog* inspector = content().inspectors()->stillSheet();
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->findChildren<SheetChrome*>(Qt::FindDirectChildrenOnly).size(), 1)
        << "the inspector sheet dims the window like every sheet";
    // A rescue requested while the inspector is up must parent the consent sheet to the inspector
    // and not to the window.
    model().rescue().rescue(still.id);
    test::runPendingEvents();
    auto* consent = qobject_cast<RescueDisclosureSheet*>(sheet());
    ASSERT_NE(consent, nullptr);
    EXPECT_EQ(consent->parentWidget(), inspector) << "behind the inspector it could not be reached";
    consent->cancelButton()->click();
    test::runPendingEvents();
    // Destroys the fixture's window inside the test body, while the playback session and key
    // monitors attached to it are still alive. Otherwise the locals would be destroyed first, when
    // the test body ends.
    window.reset();
}

TEST_F(ContentViewTest, TheRescueConsentIsGivenOnlyByItsCheckboxAndCoversOnlyItsKindAndDestination) {
    QuillmarkProject project = test::namedProject("Rescue");
    CandidateFrame first;
    first.id = Uuid::random();
    CandidateFrame second;
    second.id = Uuid::random();
    project.frames = {first, second};
    open({project});
    LibraryLocations library = model().library();
    library.creativeModelBookmark = std::vector<std::uint8_t>{7};
    model().setLibrary(library);
    // Reads hasConsent for all four combinations of its two flags. After a confirm, only the
    // (false, true) entry may turn true.
    const auto consents = [] {
        return std::vector<bool>{Rescue::hasConsent(false, false), Rescue::hasConsent(false, true),
                                 Rescue::hasConsent(true, false), Rescue::hasConsent(true, true)};
    };
    const auto consentSheet = [&] { return qobject_cast<RescueDisclosureSheet*>(sheet()); };

    // Cancel records nothing and drops the request.
    model().rescue().rescue(first.id);
    // A cancel must drop the pending request, record none of the four consents and leave no sheet.
    test::runPendingEvents();
    ASSERT_NE(consentSheet(), nullptr);
    consentSheet()->cancelButton()->click();
    test::runPendingEvents();
    EXPECT_FALSE(model().rescue().state().pendingRescueDisclosure.has_value());
    EXPECT_EQ(consents(), std::vector<bool>(4, false));
    EXPECT_EQ(sheet(), nullptr);

    // A request for another still while the sheet is up: the sheet is built
    // again for it, and the new request stays pending.
    model().rescue().rescue(first.id);
    test::runPendingEvents();
    // A second request, for the other still, while the sheet is up: the old dialog must be deleted
    // once deferred deletes run, and the new sheet and the pending request must both name the
    // second still.
    QPointer<QDialog> shown = sheet();
    model().rescue().rescue(second.id);
    test::runPendingEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    ASSERT_NE(consentSheet(), nullptr);
    EXPECT_EQ(consentSheet()->request().frameID, second.id);
    ASSERT_TRUE(model().rescue().state().pendingRescueDisclosure.has_value());
    EXPECT_EQ(model().rescue().state().pendingRescueDisclosure->frameID, second.id);

    // Confirm is only possible once ticked; it records this kind and
    // destination alone and starts that still's Rescue exactly once.
    RescueDisclosureSheet* consent = consentSheet();
    // The confirm button stays disabled until the checkbox is ticked, and unticking disables it
    // again. A click on the disabled button records nothing.
    EXPECT_FALSE(consent->confirmButton()->isEnabled());
    consent->confirmButton()->click();
    EXPECT_EQ(consents(), std::vector<bool>(4, false));
    consent->checkbox()->setChecked(true);
    EXPECT_TRUE(consent->confirmButton()->isEnabled());
    consent->checkbox()->setChecked(false);
    EXPECT_FALSE(consent->confirmButton()->isEnabled());
    consent->checkbox()->setChecked(true);
    // Counts rising edges of the second still being in rescueingIDs across changed signals. A
    // rescue that emits changed many times while running therefore counts once, and a second start
    // would show as 2.
    int starts = 0;
    bool wasRunning = false;
    QObject::connect(&model().rescue(), &RescueController::changed, &model(), [&] {
        const bool running = model().rescue().state().rescueingIDs.contains(second.id);
        starts += running && !wasRunning;
        wasRunning = running;
    });
    consent->confirmButton()->click();
    // Waits until the rescue has started at least once and has finished. Only then are the single
    // start, the single consent, the cleared request and the closed sheet checked.
    ASSERT_TRUE(test::runEventsUntil(
        [&] { return !model().rescue().state().rescueingIDs.contains(second.id) && starts > 0; }));
    test::runPendingEvents();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(consents(), (std::vector<bool>{false, true, false, false}));
    EXPECT_FALSE(model().rescue().state().pendingRescueDisclosure.has_value());
    EXPECT_EQ(sheet(), nullptr);
}

TEST_F(ContentViewTest, ANewUsersFirstSteps) {
    // The master below is generated by makeMedia from ffmpeg arguments, so the test needs that
    // tool.
    QM_REQUIRE_FFMPEG();
    ContentView& view = open();
    const std::size_t before = model().projects().size();

    // 1. New Project, type a name, Return (twice, quickly): one project, selected.
    setSheets([](SheetState& sheets) { sheets.isShowingNewProject = true; });
    auto* sheet = qobject_cast<NewProjectSheet*>(this->sheet());
    ASSERT_NE(sheet, nullptr);
    // Return in the name field, then Return twice in the subtitle field. However many Returns
    // arrive, exactly one project must be added and selected, with the typed name as its artist,
    // and the sheet must be closed.
    test::typeText(sheet->nameField(), "Nova Lights");
    test::pressKey(sheet->nameField(), Qt::Key_Return);
    test::pressKey(sheet->subtitleField(), Qt::Key_Return);
    test::pressKey(sheet->subtitleField(), Qt::Key_Return);
    ASSERT_EQ(model().projects().size(), before + 1);
    ASSERT_NE(model().selectedProject(), nullptr);
    EXPECT_EQ(model().selectedProject()->artist, "Nova Lights");
    EXPECT_FALSE(model().sheets().isShowingNewProject);
    EXPECT_EQ(view.sectionControl(), nullptr);

    // 2. Drop a master: the section control shows, and the Desk offers the separate jobs.
    const auto master = test::makeMedia(temp.home(), "master.mp4",
                                        {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=4",
                                         "-f", "lavfi", "-i", "sine=frequency=440:duration=4", "-c:v",
                                         "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
    // ffmpeg's lavfi sources make a 4-second 320x180, 25 fps test pattern with a 440 Hz sine,
    // encoded as H.264 and AAC. Dropping it must bring up the section control.
    ASSERT_TRUE(dragEnter(*view.mainRegion(), {master}));
    drop(*view.mainRegion());
    ASSERT_TRUE(test::runEventsUntil([&] { return view.sectionControl() != nullptr; }));
    EXPECT_EQ(model().selectedProject()->sourceDisplayName, "master.mp4");
    // The Desk's job bar is searched for inside the section content and may become visible only
    // after further events, hence the polling.
    auto* jobs = view.sectionContent()->findChild<EmptyJobBar*>();
    ASSERT_NE(jobs, nullptr);
    EXPECT_TRUE(test::runEventsUntil([&] { return jobs->isVisible(); }));
    // Run pack and Export Pack belong to the toolbar; where it has them, only Run pack shows yet.
    for (QAbstractButton* button : view.mainColumn()->findChildren<QAbstractButton*>())
        if (button->text() == "Export Pack")
            EXPECT_FALSE(button->isVisible());
}

} // namespace
} // namespace quillmark
