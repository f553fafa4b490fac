#include <atomic>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/actions/SocialExport.h"
#include "app/exports/ExportController.h"
#include "ingest/IngestFiles.h"
#include "platform/foundation/Cancelled.h"
#include "platform/system/FileRevealer.h"
#include "platform/system/grants/Bookmarks.h"
#include "social/SocialComposerError.h"
#include "social/SocialVersionEdits.h"
#include "social/SocialVersionWriter.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/MediaFixtures.h"
#include "support/RecordingRevealer.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

SocialVersion version(CaptionStyle style, SocialLook look, SocialFraming framing, bool kept = true) {
    SocialVersion made;
    made.captionStyle = style;
    made.look = look;
    made.framing = framing;
    made.isKept = kept;
    made.rangeStart = 2;
    made.rangeDuration = 4;
    return made;
}

CandidateFrame still(double timestamp, const std::string& thumbnail) {
    CandidateFrame frame;
    frame.timestamp = timestamp;
    frame.thumbnailPath = thumbnail;
    frame.isSelected = true;
    return frame;
}

TEST(SocialVersionEdits, PosterComesFromTheNearestStill) {
    QuillmarkProject project;
    project.frames = {still(1, "a.jpg"), still(5, "b.jpg"), still(3, "c.jpg")};
    SocialVersion made = version(CaptionStyle::clean, SocialLook::natural, SocialFraming::story);
    EXPECT_EQ(socialVersionWithPoster(made, project).posterPath, "a.jpg")
        << "tie at range start 2: the first";
    made.cuts = {SocialCut{Uuid::random(), 0, 1, 4.6, 0}};
    EXPECT_EQ(socialVersionWithPoster(made, project).posterPath, "b.jpg");
    made.posterPath = "/gone.jpg";
    EXPECT_EQ(socialVersionWithPoster(made, project).posterPath, "/gone.jpg");
    EXPECT_EQ(socialVersionWithPoster(made, QuillmarkProject{}).posterPath, "/gone.jpg");
}

TEST(SocialExportNames, FilesAndFolderStayInsideTheExportFolder) {
    EXPECT_EQ(socialFileName(1, version(CaptionStyle::clean, SocialLook::natural, SocialFraming::story)),
              "01-Clean-Natural-Story.mp4");
    EXPECT_EQ(socialFileName(2, version(CaptionStyle::karaoke, SocialLook::film, SocialFraming::closeup)),
              "02-Karaoke-Film-Close-up.mp4");
    EXPECT_EQ(socialFolderName("Artist — Song"), "Artist — Song-Social");
    for (const char* title : {"AC/DC", "../x", ".."})
        EXPECT_EQ(fs::path(socialFolderName(title)).filename().string(), socialFolderName(title)) << title;
}

class AppStateSocialTest : public test::TempHomeTest {
  protected:
    AppState& start(QuillmarkProject project, AppServices services = {}) {
        services.seams.revealer = &revealer;
        PersistedState stored;
        stored.projects = {std::move(project)};
        test::writeLibrary(stored);
        AppState& model = harness.startLoaded(services);
        return model;
    }

    QuillmarkProject exportable(bool withSong) {
        QuillmarkProject project = test::namedProject("AC/DC");
        master = test::writeTextFile(temp.home() / "master.mp4", "m");
        song = test::writeTextFile(temp.home() / "song.wav", "s");
        exports = temp.home() / "Exports";
        fs::create_directories(exports);
        project.sourceBookmark = makeBookmark(master);
        project.outputBookmark = makeBookmark(exports);
        if (withSong)
            project.audioBookmark = makeBookmark(song);
        project.socialVersions = {version(CaptionStyle::clean, SocialLook::natural, SocialFraming::story),
                                  version(CaptionStyle::block, SocialLook::night, SocialFraming::wide, false),
                                  version(CaptionStyle::poster, SocialLook::film, SocialFraming::closeup)};
        return project;
    }

    const QuillmarkProject& project() { return *harness.model->selectedProject(); }

    test::AppStateHarness harness;
    RecordingRevealer revealer;
    fs::path master, song, exports;
};

TEST_F(AppStateSocialTest, KeepTogglesUndoRedoAndRejectClearsTheHero) {
    QuillmarkProject stored = exportable(true);
    CandidateFrame hero = still(1, "h.jpg");
    hero.isHero = true;
    stored.frames = {hero};
    AppState& model = start(stored);
    const Uuid versionID = stored.socialVersions[0].id;

    model.toggleSocialVersion(versionID);
    EXPECT_FALSE(project().socialVersions[0].isKept);
    model.undoManager().undo();
    EXPECT_TRUE(project().socialVersions[0].isKept);
    model.undoManager().redo();
    EXPECT_FALSE(project().socialVersions[0].isKept);
    EXPECT_EQ(model.review().undoToken, 3u);

    model.toggleSocialVersion(Uuid::random());
    EXPECT_EQ(model.review().undoToken, 4u) << "an unknown id still takes a step";
    EXPECT_EQ(model.undoManager().count(), 2);

    model.toggleFrame(hero.id);
    EXPECT_FALSE(project().frames[0].isSelected);
    EXPECT_FALSE(project().frames[0].isHero);
    EXPECT_EQ(model.review().reviewFocusID, hero.id);
    model.toggleFrame(hero.id);
    EXPECT_TRUE(project().frames[0].isSelected);
    EXPECT_FALSE(project().frames[0].isHero) << "keeping again does not bring the hero back";
}

TEST_F(AppStateSocialTest, TheWallShowsWhatTheSearchAndTheFreshSwitchLetThrough) {
    QuillmarkProject stored = exportable(true);
    stored.socialVersions[2].isFresh = true;
    stored.socialVersions[2].rangeStart = 9;
    AppState& model = start(stored);
    const auto looks = [&] {
        std::vector<SocialLook> shown;
        for (const SocialVersion& v : model.visibleSocialVersions(project().socialVersions))
            shown.push_back(v.look);
        return shown;
    };
    EXPECT_EQ(looks(), (std::vector{SocialLook::film, SocialLook::natural, SocialLook::night}))
        << "fresh first";
    AppStateTestAccess::review(model).libraryQuery = "night";
    EXPECT_EQ(looks(), std::vector{SocialLook::night});
    AppStateTestAccess::review(model).libraryQuery.clear();
    AppStateTestAccess::review(model).showFreshOnly = true;
    EXPECT_EQ(looks(), std::vector{SocialLook::film});
}

TEST_F(AppStateSocialTest, RecutPlansWithTheVersionsPositionAsSeed) {
    QuillmarkProject stored = exportable(true);
    for (int i = 0; i < 40; ++i)
        stored.audioEnergy.push_back({i * 0.25, 0.25, (i % 4 == 0) ? 0.9 : 0.2});
    stored.frames = {still(1, "a.jpg"), still(3, "b.jpg"), still(5, "c.jpg")};
    stored.sourceDuration = 10;
    AppState& model = start(stored);
    const Uuid third = stored.socialVersions[2].id;

    model.recutSocialVersion(third);
    const std::vector<SocialCut> first = project().socialVersions[2].cuts;
    ASSERT_FALSE(first.empty());
    model.recutSocialVersion(third);
    const std::vector<SocialCut> second = project().socialVersions[2].cuts;
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].timelineStart, second[i].timelineStart);
        EXPECT_EQ(first[i].sourceStart, second[i].sourceStart);
        EXPECT_NE(first[i].id, second[i].id);
    }
    QuillmarkProject copy = stored;
    recutSocialVersion(copy, third);
    EXPECT_EQ(copy.socialVersions[2].cuts.size(), first.size());
    EXPECT_EQ(copy.socialVersions[0].cuts, stored.socialVersions[0].cuts) << "only that version changes";
}

struct RenderCall {
    std::vector<fs::path> sources;
    fs::path audio;
    fs::path destination;
};

TEST_F(AppStateSocialTest, ExportNumbersTheKeptVersionsAndRevealsTheFolder) {
    std::vector<RenderCall> calls;
    AppServices services;
    services.engines.writeSocialVersion = [&](const SocialVersion&, const std::vector<fs::path>& sources,
                                              const fs::path& audio, const std::vector<TranscriptSegment>&,
                                              const fs::path& destination, std::stop_token) {
        calls.push_back({sources, audio, destination});
        test::writeTextFile(destination, "vertical");
    };
    AppState& model = start(exportable(false), services);
    model.exports().exportSocialVersions();
    EXPECT_EQ(project().phase, JobPhase::exporting);
    ASSERT_TRUE(test::runEventsUntil([&] { return project().phase != JobPhase::exporting; }));

    const fs::path folder = fs::canonical(exports) / "AC-DC-Social";
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].destination, folder / "01-Clean-Natural-Story.mp4");
    EXPECT_EQ(calls[1].destination, folder / "02-Poster-Film-Close-up.mp4");
    EXPECT_EQ(calls[0].audio, calls[0].sources.front()) << "no song: the master's sound";
    EXPECT_EQ(project().phase, JobPhase::completed);
    EXPECT_EQ(project().progress, 1.0);
    EXPECT_EQ(project().lastExportFolderPath, folder.string());
    EXPECT_EQ(model.statusMessage(), "Exported 2 vertical MP4s.");
    ASSERT_EQ(revealer.windows.size(), 1u);
    EXPECT_EQ(revealer.windows[0], std::vector<fs::path>{folder});
}

TEST_F(AppStateSocialTest, ARealRenderWritesTheKeptVerticalWithTheSong) {
    QM_REQUIRE_FFMPEG();
    AppServices services;
    services.engines.writeSocialVersion = SocialComposer::writeSocialVersion;
    QuillmarkProject stored = exportable(true);
    master = test::makeMedia(
        temp.home(), "master.mp4",
        test::args({test::testPicture(4, 320, 240, 24), {"-c:v", "libx264", "-pix_fmt", "yuv420p"}}));
    song = test::makeMedia(temp.home(), "song.wav", test::testTone(4));
    stored.sourceBookmark = makeBookmark(master);
    stored.audioBookmark = makeBookmark(song);
    SocialVersion kept = version(CaptionStyle::clean, SocialLook::natural, SocialFraming::center);
    kept.rangeStart = 1;
    kept.rangeDuration = 1.5;
    kept.cuts = {SocialCut{Uuid::random(), 0, 1.5, 0.5, 0}};
    stored.socialVersions = {kept};
    AppState& model = start(stored, services);

    model.exports().exportSocialVersions();
    ASSERT_TRUE(test::runEventsUntil([&] { return project().phase != JobPhase::exporting; },
                                     std::chrono::minutes(2)));
    EXPECT_EQ(project().phase, JobPhase::completed) << model.statusMessage();
    const fs::path file = fs::canonical(exports) / "AC-DC-Social" / "01-Clean-Natural-Center.mp4";
    const test::ToolRun video =
        test::runTool("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v", "-show_entries",
                                  "stream=codec_name,width,height,r_frame_rate,nb_read_frames", "-of",
                                  "csv=p=0", file.string()});
    EXPECT_EQ(video.output, "h264,1080,1920,24/1,36\n");
    const test::ToolRun audio =
        test::runTool("ffprobe", {"-v", "error", "-select_streams", "a", "-show_entries",
                                  "stream=codec_name,duration", "-of", "csv=p=0", file.string()});
    EXPECT_EQ(audio.output.substr(0, 4), "aac,");
    EXPECT_NEAR(std::stod(audio.output.substr(4)), 1.5, 0.1);
}

TEST_F(AppStateSocialTest, RefusalsAFailingSecondVersionAndCancel) {
    int rendered = 0;
    std::atomic<bool> block{false};
    std::mutex mutex;
    std::condition_variable_any changed;
    AppServices services;
    services.engines.writeSocialVersion = [&](const SocialVersion&, const std::vector<fs::path>&,
                                              const fs::path&, const std::vector<TranscriptSegment>&,
                                              const fs::path& destination, std::stop_token stop) {
        if (block) {
            std::unique_lock lock(mutex);
            changed.wait(lock, stop, [] { return false; });
            throw Cancelled();
        }
        if (++rendered == 2)
            throw SocialComposerError::cannotWrite();
        test::writeTextFile(destination, "vertical");
    };
    QuillmarkProject stored = exportable(true);
    AppState& model = start(stored, services);

    model.updateSelectedProject([](QuillmarkProject& p) {
        for (SocialVersion& v : p.socialVersions)
            v.isKept = false;
    });
    model.exports().exportSocialVersions();
    EXPECT_EQ(model.statusMessage(), "Keep at least one social version.");
    model.updateSelectedProject([](QuillmarkProject& p) { p.sourceBookmark.reset(); });
    model.exports().exportSocialVersions();
    EXPECT_EQ(model.statusMessage(), "Choose a visual source and an export folder.");
    EXPECT_FALSE(model.tasks().activeTask.isActive());

    model.updateSelectedProject([&](QuillmarkProject& p) { p = stored; });
    model.exports().exportSocialVersions();
    ASSERT_TRUE(test::runEventsUntil([&] { return project().phase == JobPhase::failed; }));
    EXPECT_EQ(model.statusMessage(), "A vertical MP4 could not be written.");
    const fs::path folder = fs::canonical(exports) / "AC-DC-Social";
    EXPECT_TRUE(fs::exists(folder / "01-Clean-Natural-Story.mp4")) << "earlier files stay";

    block = true;
    model.exports().exportSocialVersions();
    AppStateTestAccess::tasks(model).activeTask.cancel();
    ASSERT_TRUE(test::runEventsUntil([&] { return project().phase == JobPhase::cancelled; }));
}

} // namespace
} // namespace quillmark
