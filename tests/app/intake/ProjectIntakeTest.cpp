/*
 * Exercises the AppState intake paths that turn picked files into projects: the new-project sheet,
 * attaching a master or song to the selected project, adding extra clips, and importing videos as
 * separate projects. Each test checks what changes at once, then calls settle. Settling lets
 * background measurement, preview preparation and clip cutting finish before durations, sizes and
 * clip paths are checked. Media is made by ffmpeg and grants come from makeBookmark. Panel answers
 * are queued on the harness dialogs in the order the panels open.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "app/intake/IntakeFixture.h"
#include "model/SongSection.h"
#include "platform/system/grants/BookmarkError.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using test::IntakeTest;

// Status sentence after creating a project, or attaching, with only a song; compared exactly.
constexpr const char* songOnlyText = "Song loaded. Run pack for lyrics, stems, and audio moments. Add a "
                                     "video master to cut those moments into "
                                     "clips.";
// Status sentence when a song joins a project that already has a master.
constexpr const char* songWithMasterText =
    "Song attached. Run pack to refresh lyrics, stems, and audio moments.";

// A one-second moment with a fresh id. Its path lets a test see whether an attach cleared or kept
// the cut clip.
MotionCandidate motionAt(double start, std::string filePath) {
    MotionCandidate motion;
    motion.id = Uuid::random();
    motion.start = start;
    motion.duration = 1;
    motion.filePath = std::move(filePath);
    return motion;
}

TEST_F(IntakeTest, SheetWithAMasterKeepsTheSheetTitlesAndEndsMeasuredAndReadable) {
    QM_REQUIRE_FFMPEG();
    AppState& state = start();
    // The file name carries a track number, another name and a title, yet the project must keep
    // what was typed into the sheet.
    const fs::path master = masterWithAudio("03 - Other - Title (Official Video).mp4");

    AppStateTestAccess::sheets(state).isShowingNewProject = true;
    // The artist is trimmed of surrounding spaces, and the empty song name stays empty rather than
    // being taken from the file.
    state.createProject("  Artist  ", "", test::IntakeTest::picked(master), std::nullopt, std::nullopt);

    ASSERT_EQ(state.projects().size(), 1u);
    const Uuid id = state.projects().front().id;
    EXPECT_EQ(state.selectedProjectID(), id);
    EXPECT_EQ(state.projects().front().artist, "Artist");
    EXPECT_EQ(state.projects().front().song, "");
    EXPECT_EQ(state.projects().front().sourceDisplayName, master.filename().string());
    EXPECT_FALSE(state.sheets().isShowingNewProject);
    EXPECT_TRUE(state.library().exportBookmark.has_value()); // the default export folder was pinned

    ASSERT_TRUE(settle());
    const QuillmarkProject& project = state.projects().front();
    // After settling, the probe gives the two seconds, 160x120 size and 25 frames the fixture
    // encoded.
    EXPECT_NEAR(project.sourceDuration, 2.0, 0.1);
    EXPECT_EQ(project.sourceWidth, 160);
    EXPECT_EQ(project.sourceHeight, 120);
    EXPECT_NEAR(project.sourceFrameRate, 25.0, 0.01);
    EXPECT_FALSE(project.audioEnergy.empty()); // measured from the master's own sound
    // The preview resolves to the master file itself, and preparation has ended.
    ASSERT_TRUE(state.master().state().resolvedPreviewURL.has_value());
    EXPECT_EQ(*state.master().state().resolvedPreviewURL, master);
    EXPECT_FALSE(state.master().state().masterPrepareActive);
    EXPECT_EQ(state.statusMessage(), "");

    // The saved library holds the measured master.
    const auto saved = test::readLibrary();
    ASSERT_EQ(saved.projects.size(), 1u);
    EXPECT_EQ(saved.projects.front().sourceWidth, 160);
}

TEST_F(IntakeTest, SheetStatusTextsAndABlankName) {
    QM_REQUIRE_FFMPEG();
    AppState& state = start();
    const fs::path songFile = song();
    const fs::path master = masterWithoutAudio();

    // A name made only of whitespace creates no project, but the default export folder is still
    // pinned.
    state.createProject(" \n ", "x", std::nullopt, test::IntakeTest::picked(songFile), std::nullopt);
    EXPECT_TRUE(state.projects().empty());
    EXPECT_TRUE(state.library().exportBookmark.has_value());

    state.createProject("Song Only", "", std::nullopt, test::IntakeTest::picked(songFile), std::nullopt);
    // The sentence is set at once, before any background work finishes.
    EXPECT_EQ(state.statusMessage(), songOnlyText);
    ASSERT_TRUE(settle());
    // The song's length becomes the project's duration and sections while it has no master.
    const QuillmarkProject& songOnly = state.projects().front();
    EXPECT_NEAR(songOnly.sourceDuration, 3.0, 0.1);
    // The sections are the preset's defaults for three seconds, which is the song's length.
    EXPECT_EQ(songOnly.socialSections.size(), SongSection::defaultSections(songOnly.preset, 3).size());
    EXPECT_EQ(songOnly.audioDisplayName, "song.m4a");

    // With both a master and a song, the attached-song sentence appears and the typed song name is
    // kept. After settling, the duration follows the master.
    state.createProject("Both", "Tune", test::IntakeTest::picked(master), test::IntakeTest::picked(songFile),
                        std::nullopt);
    EXPECT_EQ(state.statusMessage(), songWithMasterText);
    EXPECT_EQ(state.projects().front().song, "Tune");
    ASSERT_TRUE(settle());
    EXPECT_NEAR(state.projects().front().sourceDuration, 2.0, 0.1); // the master's, not the song's
}

TEST_F(IntakeTest, NewMasterInAProjectWithASongKeepsItsMomentsAndCutsThemAgain) {
    QM_REQUIRE_FFMPEG();
    AppState& state = start();
    state.addEmptyProject();
    const Uuid id = *state.selectedProjectID();
    std::vector<MotionCandidate> moments{motionAt(0.2, "/old/a.mp4"), motionAt(1.0, "/old/b.mp4")};
    // Each moment gets a body in the fake clip writer so that cutting it can succeed.
    for (const auto& motion : moments)
        clips.bodies[motion.id] = "clip";
    TranscriptSegment line;
    line.text = "la la";
    // Old state that the attach treats in two ways: moments and lyrics stay, while frames and the
    // last error are cleared.
    state.updateSelectedProject([&](QuillmarkProject& project) {
        project.audioBookmark = makeBookmark(song());
        project.motions = moments;
        project.transcript = {line};
        project.frames.resize(2);
        project.lastError = "Old failure";
    });

    std::vector<std::string> shown;
    // Every status change is recorded, because later messages may replace the one the test looks
    // for.
    QObject::connect(&state, &AppState::statusMessageChanged,
                     [&] { shown.push_back(state.statusMessage()); });
    const fs::path master = masterWithAudio();
    state.master().attachMaster(master, makeBookmark(master));
    EXPECT_EQ(state.statusMessage(), "Master added. Cutting clips at the audio moments already found.");
    const QuillmarkProject* project = state.selectedProject();
    ASSERT_EQ(project->motions.size(), 2u);
    // Kept moments lose their old clip path until they are cut again from the new master.
    EXPECT_EQ(project->motions[0].filePath, "");
    EXPECT_EQ(project->transcript.size(), 1u);
    EXPECT_TRUE(project->frames.empty());
    EXPECT_FALSE(project->lastError.has_value());

    ASSERT_TRUE(settle());
    // The full-size rebuild of the readable master may speak last.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Cut 2 clips from audio moments."), shown.end());
    project = state.selectedProject();
    for (const auto& motion : project->motions)
        EXPECT_EQ(motion.filePath,
                  (state.cacheFolder() / "MotionClips" / (motion.id.toString() + ".mp4")).string());
    // The attach fills the selected project instead of making a new one.
    EXPECT_EQ(project->id, id);
}

TEST_F(IntakeTest, NewMasterWithoutASongEmptiesWhatTheOldAudioGave) {
    QM_REQUIRE_FFMPEG();
    AppState& state = start();
    state.addEmptyProject();
    // An old vocal stem in the cache under the project's id, which the attach must delete.
    const fs::path stems = temp.cacheHome() / "Quillmark" / "Stems" / state.selectedProjectID()->toString();
    test::writeTextFile(stems / "vocals.wav", "old");
    state.updateSelectedProject([&](QuillmarkProject& project) {
        project.motions = {motionAt(0.5, "/old/a.mp4")};
        project.audioEnergy = {AudioEnergySample{}};
        project.vocalStemPath = "/old/vocals.wav";
        project.transcriptStatus = TranscriptStatus::complete;
    });

    const fs::path master = masterWithoutAudio();
    // A master without sound leaves nothing to keep, so moments, energy, stem and transcript
    // status are all emptied at once.
    state.master().attachMaster(master, makeBookmark(master));
    const QuillmarkProject* project = state.selectedProject();
    EXPECT_TRUE(project->motions.empty());
    EXPECT_TRUE(project->audioEnergy.empty());
    EXPECT_EQ(project->vocalStemPath, "");
    EXPECT_EQ(project->transcriptStatus, TranscriptStatus::none);
    EXPECT_FALSE(fs::exists(stems));
    // The empty project takes its artist from the master's file name without its extension.
    EXPECT_EQ(project->artist, "silent");

    ASSERT_TRUE(settle());
    project = state.selectedProject();
    EXPECT_TRUE(project->audioEnergy.empty()); // no sound to measure
    EXPECT_NEAR(project->sourceDuration, 2.0, 0.1);
    // Sections appear once the master's duration has been measured.
    EXPECT_FALSE(project->socialSections.empty());
}

TEST_F(IntakeTest, SongAttachKeepsMomentsAndEmptiesTheTranscript) {
    QM_REQUIRE_FFMPEG();
    AppState& state = start();
    const fs::path songFile = song();
    state.attachSong(songFile, makeBookmark(songFile));
    EXPECT_EQ(state.statusMessage(), songOnlyText); // nothing selected: only the sentence

    state.addEmptyProject();
    TranscriptSegment line;
    line.text = "words";
    state.updateSelectedProject([&](QuillmarkProject& project) {
        project.motions = {motionAt(0.5, "/clips/a.mp4")};
        project.audioEnergy = {AudioEnergySample{}};
        project.transcript = {line};
        project.transcriptStatus = TranscriptStatus::complete;
        project.lastTranscriptPath = "/x/lyrics.srt";
    });
    // Attaching a song keeps moments and energy but clears the transcript, its status and the last
    // saved lyrics path.
    state.attachSong(songFile, makeBookmark(songFile));
    const QuillmarkProject* project = state.selectedProject();
    EXPECT_EQ(project->motions.size(), 1u);
    EXPECT_EQ(project->motions[0].filePath, "/clips/a.mp4");
    EXPECT_EQ(project->audioEnergy.size(), 1u);
    EXPECT_TRUE(project->transcript.empty());
    EXPECT_EQ(project->transcriptStatus, TranscriptStatus::none);
    EXPECT_EQ(project->lastTranscriptPath, "");
    // The song name comes from the file name without its extension.
    EXPECT_EQ(project->song, "song");
}

TEST_F(IntakeTest, AddClipsMakesTheFirstTheMasterOfAProjectWithoutOne) {
    QM_REQUIRE_FFMPEG();
    AppState& state = start();
    const fs::path first = masterWithAudio("first.mp4");
    const fs::path second = masterWithoutAudio("second.mp4");
    // A single panel answer holding two files, consumed by addClips.
    harness.dialogs.openAnswers.push_back(std::vector<fs::path>{first, second});

    state.addClips();
    // With no project yet, the first file becomes the master of a new project and only the second
    // counts as an added clip.
    ASSERT_EQ(state.projects().size(), 1u);
    const QuillmarkProject* project = state.selectedProject();
    EXPECT_EQ(project->sourceDisplayName, "first.mp4");
    EXPECT_EQ(project->extraClipNames, std::vector<std::string>{"second.mp4"});
    EXPECT_EQ(state.statusMessage(), "Added 1 clip to this project. It stays with this master.");

    // The same clip again stores nothing new, yet the sentence is the same.
    state.setStatus("");
    // Importing a clip that is already stored leaves one name, yet still reports one added.
    state.importClips({test::IntakeTest::picked(second)});
    EXPECT_EQ(state.selectedProject()->extraClipNames.size(), 1u);
    EXPECT_EQ(state.statusMessage(), "Added 1 clip to this project. It stays with this master.");

    // Both picked files are counted even though neither adds a name, and the sentence turns
    // plural.
    state.importClips({test::IntakeTest::picked(first), test::IntakeTest::picked(second)});
    EXPECT_EQ(state.statusMessage(), "Added 2 clips to this project. They stay with this master.");
}

TEST_F(IntakeTest, VideosBecomeProjectsOfTheirOwn) {
    QM_REQUIRE_FFMPEG();
    AppState& state = start();
    const fs::path a = masterWithAudio("a.mp4");
    const fs::path b = masterWithoutAudio("b.mp4");
    const fs::path c = masterWithoutAudio("c.mp4");

    state.addEmptyProject();
    const Uuid empty = *state.selectedProjectID();
    const auto token = state.review().deskBindingToken;
    harness.dialogs.openAnswers.push_back(std::vector<fs::path>{a, b, c});
    // The selected empty project takes the first video, and the others become new projects placed
    // ahead of it.
    state.newProjectsFromVideos();
    ASSERT_EQ(state.projects().size(), 3u);
    EXPECT_EQ(state.selectedProjectID(), empty);
    EXPECT_EQ(state.projects()[0].sourceDisplayName, "b.mp4");
    EXPECT_EQ(state.projects()[1].sourceDisplayName, "c.mp4");
    EXPECT_EQ(state.projects()[2].id, empty);
    EXPECT_EQ(state.projects()[2].sourceDisplayName, "a.mp4");
    EXPECT_EQ(state.review().deskBindingToken, token + 2); // staged by its attach and again
    EXPECT_EQ(state.statusMessage(), "Imported 3 videos as separate projects.");
    ASSERT_TRUE(settle());
    // Every project, including the filled empty one, is measured after settling.
    for (const auto& project : state.projects())
        EXPECT_EQ(project.sourceWidth, 160) << project.sourceDisplayName;

    // One video while a project with a master is selected: a new project, no count.
    state.setStatus("");
    // With one video and a selected project that has a master, a new project is made, selected and
    // placed first, and no count sentence is set.
    state.importVideos({test::IntakeTest::picked(c)});
    ASSERT_EQ(state.projects().size(), 4u);
    EXPECT_EQ(state.selectedProjectID(), state.projects().front().id);
    EXPECT_EQ(state.statusMessage(), "");
    ASSERT_TRUE(settle());
    // The preview follows the new selection to its master.
    EXPECT_EQ(state.master().state().resolvedPreviewURL, c);
}

TEST_F(IntakeTest, PanelsThatAreDismissedOrFailChangeNothing) {
    AppState& state = start();
    // A nullopt answer is a dismissed panel, so there is no project and no status.
    harness.dialogs.openAnswers.push_back(std::nullopt);
    state.master().chooseMaster();
    EXPECT_TRUE(state.projects().empty());
    EXPECT_EQ(state.statusMessage(), "");

    // A file that is gone by the time its grant is made fails the choice.
    harness.dialogs.openAnswers.push_back(std::vector<fs::path>{media / "gone.mp4"});
    state.chooseSong();
    EXPECT_TRUE(state.projects().empty());
    // The status line reports the failed grant.
    EXPECT_NE(state.statusMessage(), "");

    // An empty selection imports nothing.
    harness.dialogs.openAnswers.push_back(std::vector<fs::path>{});
    state.newProjectsFromVideos();
    EXPECT_TRUE(state.projects().empty());
}

} // namespace
} // namespace quillmark
