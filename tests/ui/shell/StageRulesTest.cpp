// The master stage's pure rules: the notice strip's message and buttons,
// the path card, the picture area's content, the click and the menu.

#include <gtest/gtest.h>

#include "model/Preferences.h"
#include "support/TempHome.h"
#include "ui/shell/MasterStageRules.h"
#include "ui/shell/StageNoticeRules.h"

namespace quillmark {
namespace {

// The smallest project the rules treat as having a master: a non-empty source bookmark, a name, a
// 1920×1080 size and a 120-s duration. It has no stills and no error.
QuillmarkProject mastered() {
    QuillmarkProject project;
    project.sourceBookmark = std::vector<std::uint8_t>{1};
    project.sourceDisplayName = "master.mp4";
    project.sourceWidth = 1920;
    project.sourceHeight = 1080;
    project.sourceDuration = 120;
    return project;
}

// Each still gets a fresh random id, so stageStill results below can be matched to a particular
// element of frames by id.
CandidateFrame still(double at, bool hero = false) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = at;
    frame.isHero = hero;
    return frame;
}

// A still at 2 s of a 120-s master leaves the rest of the range uncovered.
QuillmarkProject uncovered() {
    QuillmarkProject project = mastered();
    project.frames = {still(2)};
    return project;
}

// The refusal text used when a failed project is also interrupted; it shows that the interrupted
// message, not lastError, is what the banner displays.
constexpr const char* gone = "Can't continue \u2014 the resume checkpoint is gone. Run pack to start again.";

// The cases are ordered by rule priority. Busy hides everything, an interrupted job beats
// lastError, lastError beats the status line, and the status kind picks the style. Apart from the
// project pointer, each fact is given in aggregate order. Rows that give only the project leave
// the flags, messages and kind at their defaults.
TEST(StageNotice, TheFirstRuleThatAppliesGivesTheMessageStyleAndButtons) {
    QuillmarkProject plain = mastered();
    QuillmarkProject busy = mastered();
    busy.phase = JobPhase::analyzing;
    busy.lastError = "Broken.";
    QuillmarkProject failed = mastered();
    failed.lastError = "The master file is empty.";
    QuillmarkProject failedAndUncovered = uncovered();
    failedAndUncovered.lastError = "Broken.";
    QuillmarkProject flagged = mastered();
    flagged.needsResume = true;
    QuillmarkProject flaggedBusy = flagged;
    flaggedBusy.phase = JobPhase::exporting;
    QuillmarkProject uncoveredNoMaster = uncovered();
    uncoveredNoMaster.sourceBookmark.reset();

    // The third field of an expected StageNotice is true in exactly the rows whose names offer
    // Continue or Retry.
    struct Case {
        const char* name;
        StageNoticeFacts facts;
        std::optional<StageNotice> notice;
    };
    // This copy is named so that its address stays valid inside the table, unlike a pointer to a
    // temporary.
    const QuillmarkProject uncoveredProject = uncovered();
    // Two rows differ only in their facts. failedAndUncovered shows lastError with the action flag
    // on, because a still at 2 s of a 120-s master looks interrupted. uncoveredNoMaster gives
    // nothing, because without a bookmark no project looks interrupted.
    const Case cases[] = {
        {"nothing to say", {&plain}, std::nullopt},
        {"a busy project hides even an error and a status",
         {&busy, false, "", "Working", StatusNotice::none},
         std::nullopt},
        {"an interrupted job outranks the error",
         {&failed, true, gone, "Saved.", StatusNotice::none},
         StageNotice{gone, StageNoticeStyle::banner, true}},
        {"without a project the interrupted status still shows the banner",
         {nullptr, true, interruptedJobMessage, interruptedJobMessage, StatusNotice::interruptedJob},
         StageNotice{interruptedJobMessage, StageNoticeStyle::banner, true}},
        {"the last error outranks the status",
         {&failed, false, "", "Saved.", StatusNotice::none},
         StageNotice{"The master file is empty.", StageNoticeStyle::banner, false}},
        {"an error of a project that looks interrupted offers Continue or Retry",
         {&failedAndUncovered, false, "", "", StatusNotice::none},
         StageNotice{"Broken.", StageNoticeStyle::banner, true}},
        {"a status without a project",
         {nullptr, false, "", "Saved 3 stills.", StatusNotice::none},
         StageNotice{"Saved 3 stills.", StageNoticeStyle::banner, false}},
        {"the 4K notice belongs to the player",
         {&plain, false, "", "2\u00d7 upscale stays off on a 4K master until you turn it on.",
          StatusNotice::fourKUpscale},
         std::nullopt},
        {"the audio repair is a plain note whatever it says",
         {&plain, false, "", "This file's audio is Opus. Making the audio playable.",
          StatusNotice::audioRepair},
         StageNotice{"This file's audio is Opus. Making the audio playable.", StageNoticeStyle::plainNote,
                     false}},
        {"a refused Continue offers Retry through its kind",
         {&plain, false, "", "Can't continue \u2014 this project has no master. Add a master, then Run pack.",
          StatusNotice::resumeBlocked},
         StageNotice{"Can't continue \u2014 this project has no master. Add a master, then Run pack.",
                     StageNoticeStyle::banner, true}},
        {"stills that miss the range look interrupted",
         {&uncoveredProject},
         StageNotice{interruptedJobMessage, StageNoticeStyle::banner, true}},
        {"the resume flag looks interrupted",
         {&flagged},
         StageNotice{interruptedJobMessage, StageNoticeStyle::banner, true}},
        {"but not while busy", {&flaggedBusy}, std::nullopt},
        {"nor without a master", {&uncoveredNoMaster}, std::nullopt},
    };
    // The case name is streamed into each failure, so a failing row is identified by its
    // description.
    for (const Case& c : cases)
        EXPECT_EQ(stageNotice(c.facts), c.notice) << c.name;
}

// Every test of this fixture owns a test::TempHome for its whole run. The dismissal written below
// through UserDefaults::standard() is made while that home exists.
class PathCardTest : public ::testing::Test {
  protected:
    test::TempHome home;
};

// The card needs a project, a readable master (the third argument) and no stills yet; a project
// with one still gets no card.
TEST_F(PathCardTest, ShowsForAReadableFreshMasterUntilClosedForThatNameAndSize) {
    UserDefaults defaults = UserDefaults::standard();
    QuillmarkProject project = mastered();
    EXPECT_TRUE(stageShowsPathCard(&project, defaults, true));
    EXPECT_FALSE(stageShowsPathCard(&project, defaults, false)) << "not while the master is unreadable";
    EXPECT_FALSE(stageShowsPathCard(nullptr, defaults, true));
    QuillmarkProject withStills = uncovered();
    EXPECT_FALSE(stageShowsPathCard(&withStills, defaults, true));

    // The dismissal is keyed by id and signature. Changing only the bookmark bytes (1 to 9) keeps
    // the card hidden, while changing the width from 1920 to 3840 shows it again. So the signature
    // follows the master's size but not its grant bytes.
    dismissDeskNotice(project.id, false, pathCardSignature(project), defaults);
    EXPECT_FALSE(stageShowsPathCard(&project, defaults, true));
    project.sourceBookmark = std::vector<std::uint8_t>{9};
    EXPECT_FALSE(stageShowsPathCard(&project, defaults, true)) << "the same master again";
    project.sourceWidth = 3840;
    EXPECT_TRUE(stageShowsPathCard(&project, defaults, true)) << "a master of another size";
}

// The full preset gives three lines. The unavailable, failed and noAudio transcript states leave
// the count at three, and only denied turns the last line into the speech notice.
TEST(PathCardLines, TheSpeechLineOnlyWhenSpeechWasRefused) {
    QuillmarkProject project = mastered();
    project.preset = PackPreset::full;
    const auto lines = pathCardLines(project);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Drop \u2192 mark In/Out \u2192 Run pack \u2192 Reveal in file manager.");
    EXPECT_EQ(lines[1], "Every scored still from this master. Below-quality frames stay on the wall. "
                        "Everything: heroes, stills, clips, 9:16, stems, lyrics, proofs, and print.");
    EXPECT_EQ(
        lines[2],
        "Click Run pack for this preset, then Export Pack. Reveal in file manager opens the client folder.");
    for (const auto status :
         {TranscriptStatus::unavailable, TranscriptStatus::failed, TranscriptStatus::noAudio}) {
        project.transcriptStatus = status;
        EXPECT_EQ(pathCardLines(project).size(), 3u);
    }
    project.transcriptStatus = TranscriptStatus::denied;
    EXPECT_EQ(pathCardLines(project).back(),
              "Speech is off \u2014 stills still work; captions will be empty.");
}

// Rows are checked in the given order, and the first row that holds decides the content.
// withStills carries an error yet shows its nearest still. An empty lastError counts as nothing
// known yet (opening), and a grant without a song name gives empty, not songCard.
TEST(StageContentRule, TheFirstRowThatHoldsDecides) {
    const QuillmarkProject master = mastered();
    QuillmarkProject withStills = uncovered();
    withStills.lastError = "Unreadable.";
    QuillmarkProject failed = mastered();
    failed.lastError = "Unreadable.";
    QuillmarkProject blankError = mastered();
    blankError.lastError = "";
    QuillmarkProject song;
    song.audioDisplayName = "song.wav";
    QuillmarkProject songGrantOnly;
    songGrantOnly.audioBookmark = std::vector<std::uint8_t>{2};
    struct Case {
        const char* name;
        const QuillmarkProject* project;
        bool preview;
        bool preparing;
        StageContent content;
    };
    const Case cases[] = {
        {"readable master", &master, true, true, StageContent::player},
        {"preparing", &withStills, false, true, StageContent::opening},
        {"stills beat the error", &withStills, false, false, StageContent::nearestStill},
        {"error card", &failed, false, false, StageContent::errorCard},
        {"nothing known yet", &blankError, false, false, StageContent::opening},
        {"song only", &song, false, false, StageContent::songCard},
        {"a song grant without a name", &songGrantOnly, false, false, StageContent::empty},
        {"no project", nullptr, false, false, StageContent::empty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stageContent(c.project, c.preview, c.preparing), c.content) << c.name;

    // A click on the empty stage is enabled with no project or a song-only project. Its action
    // follows the grants: with no master grant it asks for a song, but a song grant alone makes it
    // ask for the master. The stage menu appears only when there is a master.
    EXPECT_TRUE(emptyStageTapEnabled(nullptr));
    EXPECT_TRUE(emptyStageTapEnabled(&song));
    EXPECT_FALSE(emptyStageTapEnabled(&master));
    EXPECT_EQ(emptyStageAction(nullptr), EmptyStageAction::chooseSong);
    EXPECT_EQ(emptyStageAction(&song), EmptyStageAction::chooseSong)
        << "the click follows the grant, not the name";
    EXPECT_EQ(emptyStageAction(&songGrantOnly), EmptyStageAction::chooseMaster);
    EXPECT_FALSE(showsStageMenu(nullptr));
    EXPECT_FALSE(showsStageMenu(&song));
    EXPECT_TRUE(showsStageMenu(&master));
}

// Ties between equally near stills go to the one earlier in frames, not the earlier in time. At 3,
// stills at 2 (index 1) and 4 (index 2) are both 1 s away, and index 1 wins. At 5, stills at 6
// (index 0) and 4 (index 2) tie, and index 0 wins. No stills or no project gives an empty result.
TEST(StageContentRule, TheEarlierOfTwoEquallyNearStillsStandsForThePlayhead) {
    QuillmarkProject project = mastered();
    EXPECT_FALSE(stageStill(&project, 3));
    project.frames = {still(6), still(2), still(4)};
    EXPECT_EQ(stageStill(&project, 3)->id, project.frames[1].id);
    EXPECT_EQ(stageStill(&project, 5)->id, project.frames[0].id);
    EXPECT_FALSE(stageStill(nullptr, 3));
}

} // namespace
} // namespace quillmark
