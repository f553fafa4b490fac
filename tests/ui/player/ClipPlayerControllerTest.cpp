/*
 * Tests ClipPlayerController on a fake media backend, with injected functions that probe a file
 * for sound and give a file's failure sentence, and with the master transport level and mute read
 * from the standard user defaults. A load takes one of two forms: a whole file with a master-gain
 * flag and a picture size, or a range given by start and duration. The tests cover which level
 * reaches the player, how seeks and ranges are clamped, how a range loops on each tick, and how
 * statuses, frames, probe answers and sentences belonging to a replaced load are dropped.
 * PlayerLayerView and the audible-track helpers are tested at the end.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "log/StudioLog.h"
#include "platform/system/UserDefaults.h"
#include "support/EventLoop.h"
#include "ui/player/AudibleTrack.h"
#include "ui/player/PlayerFakeFixture.h"
#include "ui/player/PlayerLayerView.h"
#include "ui/player/PlayerLevels.h"

namespace quillmark {
namespace {

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
const std::filesystem::path masterFile = "/media/master.mov";
const std::filesystem::path otherFile = "/media/other.mov";

class ClipPlayerControllerTest : public test::PlayerFakeTest {
  protected:
    // Writes both master keys to the standard defaults. Controllers built after this call read
    // them.
    void storeMaster(double level, bool muted) {
        UserDefaults defaults = UserDefaults::standard();
        defaults.setDouble("quillmark.masterPlaybackVolume", level);
        defaults.setBool("quillmark.masterPlaybackMuted", muted);
    }
};

TEST_F(ClipPlayerControllerTest, StartsFromTheStoredMutesAndMasterLevel) {
    // With the master stored at 0.4 and muted, and the clip mute key stored as true, a new
    // controller starts muted. It uses no master gain until a whole-file load, its audible track
    // is unknown and its clip volume is 1.
    storeMaster(0.4, true);
    UserDefaults::standard().setBool(ClipPlayerController::mutedKey, true);
    auto controller = makeController();
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_TRUE(controller->isMuted());
    EXPECT_EQ(controller->transportAudio(), (MasterTransportAudio{0.4f, true, std::nullopt}));
    EXPECT_FALSE(controller->usesMasterTransportGain());
    EXPECT_FALSE(controller->loadedURL());
    EXPECT_EQ(controller->clipVolume(), 1.0f);

    // Changing the clip volume never writes the stored clip mute back, so the key stays true.
    controller->setClipVolume(0.5f);
    EXPECT_TRUE(UserDefaults::standard().boolValue(ClipPlayerController::mutedKey))
        << "the clip mute is never written";
}

// The level that reaches the player, by master gain, master mute, audible
// track, clip mute and clip volume.
TEST_F(ClipPlayerControllerTest, ThePlayerGetsTheLevelOfTheGainInUse) {
    struct Case {
        const char* name;
        bool masterGain;
        bool masterMuted;
        std::optional<bool> audible;
        float clipVolume;
        float volume;
        bool muted;
    };
    // With master gain the player gets the stored master level (0.6) and ignores the clip volume.
    // It is silenced by the master mute or by a probe that finds no audible track, and an unknown
    // track counts as audible. A range load ignores the master mute and uses the clip volume
    // clamped to 0–1: 2 becomes 1, while NaN and 0.00005 become 0 and muted.
    const std::vector<Case> cases = {
        {"master, unknown track counts as audible", true, false, std::nullopt, 1, 0.6f, false},
        {"master, audible", true, false, true, 1, 0.6f, false},
        {"master, no audible track", true, false, false, 1, 0, true},
        {"master muted", true, true, true, 1, 0, true},
        {"master ignores the clip volume", true, false, true, 0, 0.6f, false},
        {"clip volume", false, true, false, 0.5f, 0.5f, false},
        {"clip volume above 1", false, false, std::nullopt, 2, 1, false},
        {"clip volume not a number", false, false, std::nullopt, notANumber, 0, true},
        {"clip volume below the silent level is the clip mute", false, false, std::nullopt, 0.00005f, 0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeMaster(0.6, c.masterMuted);
        auto controller = makeController();
        if (c.masterGain) {
            // The whole-file form takes the master-gain flag and a picture size. The probe answer
            // is tagged with the current generation so that it is applied.
            controller->load(masterFile, true, QSize(960, 540));
            controller->applyAudioProbe(c.audible, controller->audioProbeGeneration());
        } else {
            controller->load(masterFile, 0, 2);
        }
        controller->setClipVolume(c.clipVolume);
        EXPECT_FLOAT_EQ(fake->volume(), c.volume);
        EXPECT_EQ(fake->isMuted(), c.muted);
    }
}

TEST_F(ClipPlayerControllerTest, ClipVolumeIsHeldToItsRangeAndMutesAtSilence) {
    auto controller = makeController();
    controller->load(masterFile, 0, 2);
    int changes = 0;
    QObject::connect(controller.get(), &ClipPlayerController::changed, [&] { ++changes; });

    // 0.00005 mutes and publishes one change. NaN keeps the mute and reads back as 0 without
    // publishing again. 2 is clamped to 1 and unmutes.
    controller->setClipVolume(0.00005f);
    EXPECT_TRUE(controller->isMuted());
    EXPECT_TRUE(fake->isMuted());
    controller->setClipVolume(notANumber);
    EXPECT_EQ(controller->clipVolume(), 0.0f);
    EXPECT_EQ(changes, 1) << "the mute is published only when it changes";
    controller->setClipVolume(2);
    EXPECT_EQ(controller->clipVolume(), 1.0f);
    EXPECT_FALSE(controller->isMuted());
    EXPECT_FLOAT_EQ(fake->volume(), 1.0f);
}

TEST_F(ClipPlayerControllerTest, MasterLevelChangesKeepOrClearTheMuteAndAreStored) {
    struct Case {
        const char* name;
        bool masterGain;
        std::optional<bool> audible;
        bool mutedBefore;
        float level;
        float levelAfter;
        bool mutedAfter;
    };
    // A level is clamped to 0–1, and NaN is stored as 0. Setting 0 leaves the mute as it was,
    // while any other level clears it. A file found silent, or a load without master gain, ignores
    // the level, so the stored 0.8 and the mute stay. Every result is also checked against what
    // was written to the defaults.
    const std::vector<Case> cases = {
        {"0 while muted keeps the mute", true, std::nullopt, true, 0, 0, true},
        {"0.5 while muted unmutes", true, true, true, 0.5f, 0.5f, false},
        {"0 while unmuted stays unmuted", true, true, false, 0, 0, false},
        {"not a number stores 0", true, std::nullopt, false, notANumber, 0, false},
        {"above 1 stores 1", true, std::nullopt, false, 3, 1, false},
        {"a silent file ignores the level", true, false, true, 0.5f, 0.8f, true},
        {"no master gain ignores the level", false, std::nullopt, true, 0.5f, 0.8f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeMaster(0.8, c.mutedBefore);
        auto controller = makeController();
        if (c.masterGain)
            controller->load(masterFile, true, QSize(960, 540));
        else
            controller->load(masterFile, false, QSize(640, 360));
        // In the case without master gain the probe answer is nullopt but is still applied with
        // the current generation.
        controller->applyAudioProbe(c.audible, controller->audioProbeGeneration());

        controller->setTransportLevel(c.level);
        EXPECT_FLOAT_EQ(controller->transportAudio().level, c.levelAfter);
        EXPECT_EQ(controller->transportAudio().muted, c.mutedAfter);
        const MasterTransportAudio stored = MasterTransportAudio::load(UserDefaults::standard());
        EXPECT_FLOAT_EQ(stored.level, c.levelAfter);
        EXPECT_EQ(stored.muted, c.mutedAfter);
    }
}

TEST_F(ClipPlayerControllerTest, MasterMuteIsStoredUnlessTheFileIsSilent) {
    storeMaster(0.7, false);
    auto controller = makeController();
    controller->load(masterFile, true, QSize(960, 540));
    // A master mute set while the file may have sound is written to the defaults and reaches the
    // player.
    controller->setTransportMuted(true);
    EXPECT_TRUE(MasterTransportAudio::load(UserDefaults::standard()).muted);
    EXPECT_TRUE(fake->isMuted());

    // Once the probe reports no sound, setTransportMuted(false) is ignored. The control stays
    // muted, and so does the stored value.
    controller->applyAudioProbe(false, controller->audioProbeGeneration());
    controller->setTransportMuted(false);
    EXPECT_TRUE(controller->transportAudio().muted) << "a file without sound keeps its control as it is";
    EXPECT_TRUE(MasterTransportAudio::load(UserDefaults::standard()).muted);
}

TEST_F(ClipPlayerControllerTest, SeeksAreHeldToTheFile) {
    struct Case {
        double duration;
        double target;
        double seeksTo;
    };
    // A known duration clamps seeks to 0 to the duration: 500 goes to 120. An unknown duration
    // clamps only below 0, so 500 passes. NaN goes to 0.
    const std::vector<Case> cases = {
        {120, 500, 120}, {120, -3, 0}, {120, 42.5, 42.5}, {0, -3, 0}, {0, 500, 500}, {120, std::nan(""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        auto controller = makeController();
        controller->load(masterFile, true, QSize(960, 540));
        // A ready status sets the duration. It is skipped for 0 so that the duration stays
        // unknown.
        if (c.duration > 0)
            fake->reportStatus({MediaItemStatus::Kind::ready, c.duration, std::nullopt});
        controller->seek(c.target);
        ASSERT_FALSE(fake->seeks().empty());
        EXPECT_EQ(fake->seeks().back(), c.seeksTo);
        EXPECT_EQ(controller->currentSeconds(), c.seeksTo);
    }
}

TEST_F(ClipPlayerControllerTest, ARangeIsAtLeastAQuarterSecondFromZeroOnAndLoops) {
    struct Case {
        double start;
        double duration;
        double from;
        double to;
    };
    // A start below 0, or NaN, becomes 0, and a duration under 0.25 is raised to 0.25. For
    // example, (-2, 0) gives 0 to 0.25 and (1, 0.1) gives 1 to 1.25.
    const std::vector<Case> cases = {
        {-2, 0, 0, 0.25}, {1, 0.1, 1, 1.25}, {3, 2, 3, 5}, {std::nan(""), 2, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        auto controller = makeController();
        controller->load(masterFile, c.start, c.duration);
        EXPECT_EQ(controller->startSeconds(), c.from);
        EXPECT_EQ(controller->endSeconds(), c.to);
        ASSERT_EQ(fake->seeks().size(), 1u) << "a range load seeks to its start";
        EXPECT_EQ(fake->seeks().back(), c.from);
    }

    auto controller = makeController();
    controller->load(masterFile, 3, 2);
    controller->togglePlayback();
    EXPECT_TRUE(controller->isPlaying());
    fake->setPosition(4.9);
    // Ticks check the position against the range end. 4.9 lies inside 3 to 5, while 5.0 is at the
    // end, so it seeks back to 3 and keeps playing.
    controller->tick();
    EXPECT_EQ(fake->seeks().size(), 1u) << "inside the range playback goes on";
    fake->setPosition(5.0);
    controller->tick();
    EXPECT_EQ(fake->seeks().back(), 3) << "the end of the range goes back to its start";
    EXPECT_TRUE(fake->isPlaying());

    // setRange(3, 1) moves the end to 4. The next tick finds 4.2 past it and seeks back to 3.
    controller->setRange(3, 1);
    fake->setPosition(4.2);
    controller->tick();
    EXPECT_EQ(fake->seeks().back(), 3) << "a new range counts from the next tick";
}

TEST_F(ClipPlayerControllerTest, ARangeLoadKeepsTheFileFieldsAndAsksForThePictureSizeOnlyWhenGiven) {
    auto controller = makeController();
    controller->load(masterFile, true, QSize(0, 0));
    // A whole-file load passes the picture size unchanged, even 0 × 0. A failed status then marks
    // the file as one that cannot be previewed.
    EXPECT_EQ(fake->loads().back().maxPicture, QSize(0, 0)) << "a whole file passes the size as it is";
    fake->reportStatus({MediaItemStatus::Kind::failed, 0, MediaFailure{false, "Broken pipe."}});
    ASSERT_TRUE(controller->cannotPreview());

    struct Case {
        QSize asked;
        QSize passed;
    };
    // A range load passes its picture size only as the cases show: both 0 × 0 and 1 × 500 go as an
    // empty size, while 720 × 1280 goes as it is.
    for (const Case& c : std::vector<Case>{
             {QSize(0, 0), QSize()}, {QSize(1, 500), QSize()}, {QSize(720, 1280), QSize(720, 1280)}}) {
        controller->load(otherFile, 1, 2, c.asked);
        EXPECT_EQ(fake->loads().back().maxPicture, c.passed);
    }
    // Range loads keep the failure, the message and the loaded file from the earlier whole-file
    // load, and they use no master gain.
    EXPECT_TRUE(controller->cannotPreview());
    EXPECT_EQ(controller->failureMessage(), "Broken pipe.");
    EXPECT_EQ(controller->loadedURL(), masterFile);
    EXPECT_FALSE(controller->usesMasterTransportGain());

    // After a range load, item statuses no longer change the controller.
    fake->reportStatus({MediaItemStatus::Kind::failed, 0, MediaFailure{false, "Other."}});
    EXPECT_EQ(controller->failureMessage(), "Broken pipe.") << "a range load follows no item status";
}

TEST_F(ClipPlayerControllerTest, AWholeFileLoadResetsItsFieldsAndFollowsTheItem) {
    storeMaster(0.5, false);
    auto controller = makeController();
    controller->load(otherFile, true, QSize(960, 540));
    fake->reportStatus({MediaItemStatus::Kind::failed, 0, MediaFailure{false, "Broken pipe."}});
    fake->setPosition(7);
    controller->tick();

    storeMaster(0.3, true);
    // A second whole-file load clears the failure, the message, the position and the duration. It
    // reads the master audio afresh from the defaults (0.3, muted), and it neither seeks nor
    // plays.
    controller->load(masterFile, true, QSize(960, 540));
    EXPECT_FALSE(controller->cannotPreview());
    EXPECT_EQ(controller->failureMessage(), "");
    EXPECT_EQ(controller->currentSeconds(), 0);
    EXPECT_EQ(controller->durationSeconds(), 0);
    EXPECT_EQ(controller->transportAudio(), (MasterTransportAudio{0.3f, true, std::nullopt}))
        << "read afresh";
    EXPECT_TRUE(fake->seeks().empty()) << "a whole-file load does not seek";
    EXPECT_FALSE(fake->isPlaying()) << "nor play";

    // An infinite duration is ignored.
    fake->reportStatus({MediaItemStatus::Kind::ready, std::numeric_limits<double>::infinity(), std::nullopt});
    EXPECT_EQ(controller->durationSeconds(), 0) << "only a finite duration counts";
    fake->setDuration(121.5);
    fake->setPosition(-1);
    // A tick reads the player's duration while it is still unknown, and it reports a negative
    // position as 0.
    controller->tick();
    EXPECT_EQ(controller->durationSeconds(), 121.5) << "the tick reads the duration while it is unknown";
    EXPECT_EQ(controller->currentSeconds(), 0);

    controller->togglePlayback();
    EXPECT_TRUE(controller->isPlaying());
    fake->setPosition(12.25);
    int changes = 0;
    // The counter is connected after the position moved to 12.25. The first tick publishes that
    // move, and the second finds nothing new.
    QObject::connect(controller.get(), &ClipPlayerController::changed, [&] { ++changes; });
    controller->tick();
    controller->tick();
    EXPECT_EQ(controller->currentSeconds(), 12.25);
    EXPECT_EQ(changes, 1) << "a tick that moves nothing publishes nothing";

    // A playback failure reported by the player stops playing.
    fake->reportPlaybackFailed();
    EXPECT_FALSE(controller->isPlaying());
}

TEST_F(ClipPlayerControllerTest, AFailedItemGetsTheSentenceForItsError) {
    auto controller = makeController();
    controller->load(masterFile, true, QSize(960, 540));
    controller->togglePlayback();
    // A failed status with no error stops playback and marks the file, but gives an empty message.
    fake->reportStatus({MediaItemStatus::Kind::failed, 0, std::nullopt});
    EXPECT_TRUE(controller->cannotPreview());
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_EQ(controller->failureMessage(), "") << "no error object, no sentence";

    // An error whose flag is false has its own text used as the message.
    fake->reportStatus({MediaItemStatus::Kind::failed, 0, MediaFailure{false, "The network went away."}});
    EXPECT_EQ(controller->failureMessage(), "The network went away.");

    // The fixture's sentence source will answer this text for otherFile.
    sentences->set(otherFile, "This computer cannot decode this AV1 master.");
    controller->load(otherFile, true, QSize(960, 540));
    // An error whose flag is true gets its message from the sentence source for the file. The
    // answer arrives later, through events, so the test waits for it.
    fake->reportStatus(
        {MediaItemStatus::Kind::failed, 0, MediaFailure{true, "Could not demultiplex stream."}});
    ASSERT_TRUE(test::runEventsUntil([&] { return !controller->failureMessage().empty(); }));
    EXPECT_EQ(controller->failureMessage(), "This computer cannot decode this AV1 master.")
        << "a cannot-open error is worded from the file itself";
}

// A late status, playing state, frame, probe answer or failure sentence of a
// replaced load changes nothing.
TEST_F(ClipPlayerControllerTest, EventsOfAReplacedLoadChangeNothing) {
    auto controller = makeController();
    controller->load(otherFile, true, QSize(960, 540));
    // The backend's serial for the first load. Reports tagged with it belong to a load that has
    // since been replaced.
    const std::uint64_t replaced = fake->currentSerial();
    controller->load(masterFile, true, QSize(960, 540));

    fake->reportStatus({MediaItemStatus::Kind::failed, 0, MediaFailure{false, "Old."}}, replaced);
    fake->reportStatus({MediaItemStatus::Kind::ready, 99, std::nullopt}, replaced);
    fake->reportPlaying(true, replaced);
    fake->reportFrame(QImage(4, 4, QImage::Format_RGB32), replaced);
    EXPECT_FALSE(controller->cannotPreview());
    EXPECT_EQ(controller->durationSeconds(), 0);
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_TRUE(controller->currentFrame().isNull());

    QImage current(4, 4, QImage::Format_RGB32);
    current.fill(Qt::red);
    // Reports sent without a serial go to the current load.
    fake->reportFrame(current);
    EXPECT_EQ(controller->currentFrame(), current);
    // A range load of the same file keeps the current frame, but a load of another file clears it.
    controller->load(masterFile, 2, 1);
    EXPECT_EQ(controller->currentFrame(), current)
        << "another stretch of the file keeps the picture until the next";
    controller->load(otherFile, 2, 1);
    EXPECT_TRUE(controller->currentFrame().isNull()) << "another file's picture is not shown for this one";
}

TEST_F(ClipPlayerControllerTest, OnlyTheProbeOfTheCurrentFileSetsItsSound) {
    // otherFile's probe would answer true but is held until release. masterFile's probe answers
    // false.
    probes->set(otherFile, true);
    probes->hold(otherFile);
    probes->set(masterFile, false);
    auto controller = makeController();
    std::vector<std::optional<bool>> seen;
    QObject::connect(controller.get(), &ClipPlayerController::changed,
                     [&] { seen.push_back(controller->transportAudio().hasAudibleTrack); });

    controller->load(otherFile, true, QSize(960, 540));
    // The generation of the first load, kept so that a stale answer can be applied by hand below.
    const std::int64_t first = controller->audioProbeGeneration();
    controller->load(masterFile, true, QSize(960, 540));
    probes->release(otherFile);
    // One worker answers in order, so the first file's answer, had it been
    // applied, would show before the second's.
    ASSERT_TRUE(
        test::runEventsUntil([&] { return controller->transportAudio().hasAudibleTrack.has_value(); }));
    EXPECT_EQ(controller->transportAudio().hasAudibleTrack, false);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), std::optional<bool>(true)), 0);
    // Once the probe finds no sound, a master-gain load mutes the player.
    EXPECT_TRUE(fake->isMuted()) << "a master without sound plays silent";

    controller->applyAudioProbe(true, first);
    EXPECT_EQ(controller->transportAudio().hasAudibleTrack, false) << "an old generation is dropped";

    // A range load has no master gain, so even a current-generation answer leaves the track state
    // alone.
    controller->load(masterFile, 0, 2);
    controller->applyAudioProbe(true, controller->audioProbeGeneration());
    EXPECT_EQ(controller->transportAudio().hasAudibleTrack, false) << "nor without the master gain";
}

TEST_F(ClipPlayerControllerTest, AFileTheProbeCannotOpenCannotBePreviewedEvenWhileThePlayerStillLoads) {
    sentences->set(masterFile, "This master cannot be opened.");
    auto backend = std::make_unique<test::FakeMediaBackend>();
    // Built directly, with a probe that throws and a sentence source that answers from the
    // fixture's sentences.
    ClipPlayerController controller(
        std::move(backend),
        [](const std::filesystem::path&, std::stop_token) -> std::optional<bool> {
            throw std::runtime_error("moov atom not found");
        },
        [sentences = sentences](const std::filesystem::path& file) { return sentences->answer(file, {}); });

    // The player never answers, as a file cut short can leave it.
    controller.load(masterFile, true, QSize(960, 540));
    ASSERT_TRUE(test::runEventsUntil([&] { return !controller.failureMessage().empty(); }));
    EXPECT_TRUE(controller.cannotPreview());
    EXPECT_EQ(controller.failureMessage(), "This master cannot be opened.");
}

TEST_F(ClipPlayerControllerTest, AFailureSentenceOfAReplacedLoadIsDropped) {
    sentences->set(otherFile, "Sentence of the replaced file.");
    sentences->set(masterFile, "Sentence of the current file.");
    auto controller = makeController();
    std::vector<std::string> seen;
    QObject::connect(controller.get(), &ClipPlayerController::changed,
                     [&] { seen.push_back(controller->failureMessage()); });

    // Three whole-file loads follow one another. The first and third fail with a cannot-open
    // error, which asks for a sentence; the second fails with plain text.
    controller->load(otherFile, true, QSize(960, 540));
    fake->reportStatus({MediaItemStatus::Kind::failed, 0, MediaFailure{true, "Cannot open."}});
    controller->load(otherFile.parent_path() / "third.mov", true, QSize(960, 540));
    fake->reportStatus({MediaItemStatus::Kind::failed, 0, MediaFailure{false, "Broken pipe."}});
    controller->load(masterFile, true, QSize(960, 540));
    fake->reportStatus({MediaItemStatus::Kind::failed, 0, MediaFailure{true, "Cannot open."}});
    // Only the current file's sentence is published. No changed signal ever carries the replaced
    // file's sentence.
    ASSERT_TRUE(test::runEventsUntil([&] { return !controller->failureMessage().empty(); }));
    EXPECT_EQ(controller->failureMessage(), "Sentence of the current file.");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Sentence of the replaced file."), 0);
}

TEST_F(ClipPlayerControllerTest, PlayingFollowsThePlayerAndEveryLoadStopsIt) {
    auto controller = makeController();
    controller->load(masterFile, 0, 2);
    controller->togglePlayback();
    EXPECT_TRUE(controller->isPlaying());
    // The playing state follows the player's reports, and a report of false, such as while
    // waiting, means not playing.
    fake->reportPlaying(false);
    EXPECT_FALSE(controller->isPlaying()) << "waiting counts as not playing";
    fake->reportPlaying(true);
    // The toggle reads the player's state, so after the player reports playing again the toggle
    // pauses it.
    controller->togglePlayback();
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_FALSE(fake->isPlaying());

    // A new load stops playback that was running.
    controller->togglePlayback();
    controller->load(otherFile, true, QSize(960, 540));
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_FALSE(fake->isPlaying());
}

TEST_F(ClipPlayerControllerTest, ViewsShowTheControllersPictureAndMayLetClicksThrough) {
    auto controller = makeController();
    controller->load(masterFile, 0, 2);
    QWidget behind;
    behind.resize(100, 100);
    // card, built with these flags, is parented to `behind` and covers it. inspector has no
    // parent.
    PlayerLayerView card(*controller, true, false, &behind);
    card.resize(100, 100);
    PlayerLayerView inspector(*controller, false, true);
    QImage frame(8, 8, QImage::Format_RGB32);
    frame.fill(Qt::blue);
    fake->reportFrame(frame);
    EXPECT_EQ(card.currentFrame(), frame) << "two views of one player both show its picture";
    EXPECT_EQ(inspector.currentFrame(), frame);
    // While card takes no clicks, childAt finds no child under the point. Once card accepts clicks
    // it is found there.
    EXPECT_EQ(behind.childAt(50, 50), nullptr)
        << "a view that takes no clicks lets them reach the view behind";
    card.setAcceptsClicks(true);
    EXPECT_EQ(behind.childAt(50, 50), &card);

    QImage white(8, 8, QImage::Format_RGB32);
    white.fill(Qt::white);
    fake->reportFrame(white);
    // The 8 × 8 white frame is fitted inside the 160 × 90 view. The centre (80, 45) lies on the
    // picture, where white times the tint gives the tint exactly. (5, 45) lies beside the picture
    // and must match the untinted grab.
    inspector.resize(160, 90);
    const QImage plain = inspector.grab().toImage();
    inspector.setTint(QColor(200, 100, 50));
    const QImage tinted = inspector.grab().toImage();
    EXPECT_EQ(tinted.pixelColor(80, 45), QColor(200, 100, 50)) << "the picture is multiplied by the tint";
    EXPECT_EQ(tinted.pixelColor(5, 45), plain.pixelColor(5, 45))
        << "beside a fitted picture nothing is tinted";
}

class AudibleTrackTest : public test::TempHomeTest {};

// A file is audible when any track is playable, and a file with no tracks is not.
TEST_F(AudibleTrackTest, AnyPlayableTrackMakesTheFileAudible) {
    auto track = [](bool playable) {
        media::AudioTrackInfo info;
        info.playable = playable;
        return info;
    };
    struct Case {
        std::vector<media::AudioTrackInfo> tracks;
        bool audible;
    };
    for (const Case& c : std::vector<Case>{{{}, false},
                                           {{track(false)}, false},
                                           {{track(false), track(true)}, true},
                                           {{track(true)}, true}}) {
        media::AssetInfo asset;
        asset.audioTracks = c.tracks;
        EXPECT_EQ(hasAudibleTrack(asset), c.audible) << c.tracks.size();
    }
    // A missing file leaves the answer unknown, and the reason is written to the log with the
    // file's path, which the log tail is searched for.
    EXPECT_EQ(probeAudibleTrack("/no/such/master.mov", {}), std::nullopt) << "unreadable tracks stay unknown";
    EXPECT_NE(StudioLog::logFileTail(1).find("/no/such/master.mov"), std::string::npos)
        << "and say why in the log";
}

} // namespace
} // namespace quillmark
