/*
 * Tests the extraction side of AudioActionAnalyzer under a temporary home. extractAudio writes
 * master.m4a into a fresh folder inside the cache's Quillmark/Audio folder, and extractChunk cuts
 * pieces beside it. soundEnergy extracts, maps and removes in one call, and both remove calls
 * tolerate files that are already gone. Failures are checked by their AudioActionError kind, and a
 * stop token requested before the call makes the work throw Cancelled.
 */
#include <gtest/gtest.h>

#include <stop_token>

#include "analysis/audio/AudioActionAnalyzer.h"
#include "platform/foundation/Cancelled.h"
#include "platform/media/AssetProbe.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using test::makeMedia;

class AudioExtractionTest : public test::TempHomeTest {
  protected:
    // The cache home comes from the temporary home, so every extraction folder of a test lands
    // under it.
    std::filesystem::path audioFolder() const { return temp.cacheHome() / "Quillmark" / "Audio"; }
};

TEST_F(AudioExtractionTest, WritesAacIntoANewFolderPerExtraction) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto movie = makeMedia(dir.path(), "song.mp4",
                                 test::args({test::testPicture(2), test::testTone(2), {"-c:v", "libx264"}}));
    const AudioActionAnalyzer analyzer;

    const auto first = analyzer.extractAudio(movie);
    const auto second = analyzer.extractAudio(movie);

    EXPECT_EQ(first.filename(), "master.m4a");
    EXPECT_EQ(first.parent_path().parent_path(), audioFolder());
    // Two extractions of the same movie never share a folder, so removing one leaves the other in
    // place.
    EXPECT_NE(first.parent_path(), second.parent_path());
    const auto info = media::probeAsset(first);
    ASSERT_EQ(info.audioTracks.size(), 1U);
    EXPECT_EQ(info.audioTracks[0].codecName, "aac");
    EXPECT_TRUE(info.videoTracks.empty());
    EXPECT_NEAR(info.longestDuration(), 2.0, 0.1);

    // Two seconds give eight quarter-second windows; the upper bound of 9 tolerates one more short
    // window at the end.
    const auto energy = AudioActionAnalyzer::energySamples(first, 2.0);
    EXPECT_GE(energy.size(), 8U);
    EXPECT_LE(energy.size(), 9U);

    AudioActionAnalyzer::removeExtractedAudio(first);
    EXPECT_FALSE(std::filesystem::exists(first.parent_path()));
    EXPECT_TRUE(std::filesystem::exists(second));
    AudioActionAnalyzer::removeExtractedAudio(first); // already gone: no failure
}

TEST_F(AudioExtractionTest, AVideoWithoutSoundFailsWithNoAudioAndMakesNoFolder) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto movie =
        makeMedia(dir.path(), "mute.mp4", test::args({test::testPicture(1), {"-c:v", "libx264"}}));

    try {
        (void)AudioActionAnalyzer().extractAudio(movie);
        FAIL() << "extracted sound from a silent video";
    } catch (const AudioActionError& error) {
        EXPECT_EQ(error.kind(), AudioActionError::Kind::noAudio);
    }
    // The missing sound is found before any folder is made, so not even the Audio folder exists.
    EXPECT_FALSE(std::filesystem::exists(audioFolder()));
}

TEST_F(AudioExtractionTest, CancelledAndUnreadableSourcesFail) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto song = makeMedia(dir.path(), "song.wav", test::testTone(1));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW((void)AudioActionAnalyzer().extractAudio(song, stop.get_token()), Cancelled);
    EXPECT_ANY_THROW(
        (void)AudioActionAnalyzer().extractAudio(test::writeTextFile(dir.path() / "x.mp4", "no")));
}

// The energy of a file's own sound: mapped from an extraction that is always
// removed again; a file without readable sound gives an empty map.
TEST_F(AudioExtractionTest, SoundEnergyMapsTheExtractedSoundAndRemovesIt) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto movie = makeMedia(dir.path(), "song.mp4",
                                 test::args({test::testPicture(2), test::testTone(2), {"-c:v", "libx264"}}));
    const auto mute =
        makeMedia(dir.path(), "mute.mp4", test::args({test::testPicture(1), {"-c:v", "libx264"}}));
    const auto text = test::writeTextFile(dir.path() / "notes.mp4", "not a movie");
    auto extractions = [&] {
        // Counting with an error code turns a missing Audio folder into zero extractions instead
        // of a throw.
        std::error_code ignored;
        return std::distance(std::filesystem::directory_iterator(audioFolder(), ignored),
                             std::filesystem::directory_iterator());
    };

    const auto energy = AudioActionAnalyzer::soundEnergy(movie, 2.0);
    EXPECT_GE(energy.size(), 8U);
    EXPECT_LE(energy.size(), 9U);
    // The extraction that soundEnergy made is already gone by the time it returns.
    EXPECT_EQ(extractions(), 0);
    // An unknown duration maps the first second (windows starting before 1.05 s).
    EXPECT_EQ(AudioActionAnalyzer::soundEnergy(movie, 0).size(), 5U);

    EXPECT_TRUE(AudioActionAnalyzer::soundEnergy(mute, 1.0).empty());
    EXPECT_TRUE(AudioActionAnalyzer::soundEnergy(text, 1.0).empty());
    EXPECT_TRUE(AudioActionAnalyzer::soundEnergy(dir.path() / "missing.mp4", 1.0).empty());

    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW((void)AudioActionAnalyzer::soundEnergy(movie, 2.0, stop.get_token()), Cancelled);
    // Even a cancelled call leaves no extraction behind.
    EXPECT_EQ(extractions(), 0);
}

TEST_F(AudioExtractionTest, ChunksAreCutFromTheExtractedFileAndNamedByTheirStart) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto song = makeMedia(dir.path(), "song.wav", test::testTone(62, 8000));
    const AudioActionAnalyzer analyzer;
    const auto master = analyzer.extractAudio(song);
    // A stale file with the chunk's name is there first, and extractChunk must replace it.
    test::writeTextFile(master.parent_path() / "chunk-29000.m4a", "an older chunk");

    const auto chunk = analyzer.extractChunk(master, 29.0, 59.0);

    // The name carries the start in milliseconds, so 29.0 s gives chunk-29000, and 59 minus 29
    // gives 30 s of sound.
    EXPECT_EQ(chunk, master.parent_path() / "chunk-29000.m4a");
    EXPECT_NEAR(media::probeAsset(chunk).longestDuration(), 30.0, 0.1);
    EXPECT_EQ(analyzer.extractChunk(master, 0.0, 1.0).filename(), "chunk-0.m4a");
    // A range from 58 to 62 ends exactly where the 62 s song ends and is still cut.
    EXPECT_EQ(analyzer.extractChunk(master, 58.0, 62.0).filename(), "chunk-58000.m4a");

    AudioActionAnalyzer::removeChunkFile(chunk);
    EXPECT_FALSE(std::filesystem::exists(chunk));
    AudioActionAnalyzer::removeChunkFile(chunk); // missing: no failure
}

TEST_F(AudioExtractionTest, AChunkOfSomethingThatIsNotAudioIsAnExtractionFailure) {
    test::TempDir dir;
    const auto bogus = test::writeTextFile(dir.path() / "master.m4a", "not sound");
    try {
        (void)AudioActionAnalyzer().extractChunk(bogus, 0, 30);
        FAIL() << "cut a chunk out of text";
    } catch (const AudioActionError& error) {
        EXPECT_EQ(error.kind(), AudioActionError::Kind::extractFailed);
    }
    // A failed cut leaves no chunk file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "chunk-0.m4a"));
}

} // namespace
} // namespace quillmark
