// Audio repair of real movies made by ffmpeg: the picture packets of the copy
// are the source's own, the sound is AAC of the source's length, and nothing
// partial stays behind on failure or cancellation.

#include "ingest/AudioRepair.h"

#include <stop_token>
#include <vector>

#include <gtest/gtest.h>

#include "log/StudioLog.h"
#include "ingest/CacheKey.h"
#include "ingest/IngestFiles.h"
#include "ingest/MasterPreparation.h"
#include "ingest/MovieAudioInspection.h"
#include "ingest/Mp4Atoms.h"
#include "platform/foundation/Cancelled.h"
#include "platform/media/AssetProbe.h"
#include "platform/media/PacketReader.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using test::args;
using test::makeMedia;
using test::testPicture;
using test::testTone;

// Picture encoding for every test movie: libx264 in yuv420p.
const std::vector<std::string> h264{"-c:v", "libx264", "-pix_fmt", "yuv420p"};

// The stream descriptions of a movie, together with every packet split into picture packets and
// sound packets.
struct Packets {
    media::PacketStream video, audio;
    std::vector<media::MediaPacket> pictures, sounds;
};

// Packets are read in file order. Any packet that is not on the video stream's index is counted as
// sound.
Packets packetsOf(const fs::path& file) {
    media::PacketReader reader(file);
    Packets packets{reader.video(), reader.audio(), {}, {}};
    while (auto packet = reader.next())
        (packet->stream == reader.video().index ? packets.pictures : packets.sounds).push_back(*packet);
    return packets;
}

// The duration of the first audio track, or 0 when the movie has none.
double soundSeconds(const fs::path& file) {
    const media::AssetInfo info = media::probeAsset(file);
    return info.audioTracks.empty() ? 0 : info.audioTracks.front().durationSeconds;
}

// Only the names are kept, in the order the directory gives them, so the callers compare against a
// single name or a count.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path().filename());
    return files;
}

// Matching codec, configuration, packet bytes and keyframe flags, with times within 1 ms, shows
// the picture was copied and not re-encoded.
void expectSamePictures(const Packets& source, const Packets& copy) {
    EXPECT_EQ(copy.video.codecName, source.video.codecName);
    EXPECT_EQ(copy.video.configuration, source.video.configuration);
    ASSERT_EQ(copy.pictures.size(), source.pictures.size());
    for (std::size_t i = 0; i < source.pictures.size(); ++i) {
        EXPECT_EQ(copy.pictures[i].data, source.pictures[i].data) << "picture " << i;
        EXPECT_NEAR(copy.pictures[i].seconds, source.pictures[i].seconds, 1e-3) << "picture " << i;
        EXPECT_EQ(copy.pictures[i].keyframe, source.pictures[i].keyframe) << "picture " << i;
    }
}

TEST(AudioRepair, MpegSoundBecomesAacBesideTheUntouchedPicture) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    // libx264's defaults reorder pictures, so decode and presentation order differ.
    const auto plain = makeMedia(dir.path(), "plain.mp4",
                                 args({testPicture(2), testTone(2), h264, {"-c:a", "mp2", "-ac", "2"}}));
    // Copies plain.mp4's streams unchanged and adds a 90-degree rotation tag to the picture.
    const auto source = makeMedia(dir.path(), "mp2.mp4",
                                  {"-i", plain.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90"});
    // Kept so the check after the repair can show that the source was not changed.
    const auto before = test::readBytes(source);
    const fs::path destination = dir.path() / "copy.mp4";
    std::vector<double> fractions;
    MovieAudioRepair::repair(source, destination, [&](double fraction) { fractions.push_back(fraction); });

    EXPECT_EQ(test::readBytes(source), before);
    const Packets original = packetsOf(source);
    const Packets copy = packetsOf(destination);
    expectSamePictures(original, copy);
    // The rotation travels with the picture.
    const media::VideoTrackInfo sourcePicture = media::probeAsset(source).videoTracks.at(0);
    const media::VideoTrackInfo copyPicture = media::probeAsset(destination).videoTracks.at(0);
    // The rotated source shows 120 wide, and the copy must show the same width and height.
    EXPECT_EQ(sourcePicture.displayWidth, 120);
    EXPECT_EQ(copyPicture.displayWidth, sourcePicture.displayWidth);
    EXPECT_EQ(copyPicture.displayHeight, sourcePicture.displayHeight);
    EXPECT_EQ(copyPicture.fourCC, sourcePicture.fourCC);
    EXPECT_EQ(copy.audio.codecName, "aac");
    EXPECT_EQ(copy.audio.channels, 2);
    // The repaired sound keeps the source's 2 channels and is AAC at 44100 Hz.
    EXPECT_EQ(copy.audio.sampleRate, 44100);
    // The sound lengths may differ by up to 0.06 s.
    EXPECT_NEAR(soundSeconds(destination), soundSeconds(source), 0.06);
    EXPECT_TRUE(MovieAudioRepair::verifyCopy(destination));

    // Progress begins at exactly 0.05, ends at exactly 1.0 and never goes down.
    ASSERT_GE(fractions.size(), 2u);
    EXPECT_EQ(fractions.front(), 0.05);
    EXPECT_EQ(fractions.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    // Nothing but the two sources and the copy is left in the folder.
    EXPECT_EQ(filesIn(dir.path()).size(), 3u);
}

TEST(AudioRepair, AacPacketsPassThroughWithoutTheirPrimingPacket) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    // AAC at 48 kHz in a .mov container, which the repair passes through instead of re-encoding.
    const auto source =
        makeMedia(dir.path(), "aac.mov", args({testPicture(2), testTone(2, 48000), h264, {"-c:a", "aac"}}));
    const fs::path destination = dir.path() / "copy.mp4";
    // No progress callback is passed, and the repair runs without one.
    MovieAudioRepair::repair(source, destination);

    const Packets original = packetsOf(source);
    const Packets copy = packetsOf(destination);
    expectSamePictures(original, copy);
    EXPECT_EQ(copy.audio.codecName, "aac");
    EXPECT_EQ(copy.audio.sampleRate, 48000);
    // The edit list skips the encoder's 1024 priming frames: one whole packet is left out.
    ASSERT_EQ(copy.sounds.size() + 1, original.sounds.size());
    // Copy packet i must match source packet i + 1 because the source's first sound packet was
    // skipped.
    for (std::size_t i = 0; i < copy.sounds.size(); ++i)
        EXPECT_EQ(copy.sounds[i].data, original.sounds[i + 1].data) << "sound packet " << i;
    EXPECT_NEAR(soundSeconds(destination), soundSeconds(source), 0.06);
}

TEST(AudioRepair, CancelledRepairLeavesNoFileBehind) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto source =
        makeMedia(dir.path(), "mp2.mp4", args({testPicture(3), testTone(3), h264, {"-c:a", "mp2"}}));
    const fs::path destination = dir.path() / "copy.mp4";
    std::stop_source stop;
    // Stops as soon as the picture copy has begun.
    auto progress = [&](double fraction) {
        // The first fraction above 0.05 comes after the picture copy has begun, and requesting the
        // stop then makes the repair throw on its next check.
        if (fraction > 0.05)
            stop.request_stop();
    };
    EXPECT_THROW(MovieAudioRepair::repair(source, destination, progress, stop.get_token()), Cancelled);
    // Only the source is left, with no destination and no partial or temporary file.
    EXPECT_EQ(filesIn(dir.path()), std::vector<fs::path>{"mp2.mp4"});
}

TEST(AudioRepair, RefusalsAndFailuresNameTheirCauseAndWriteNothing) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const fs::path media = dir.path() / "media";
    fs::create_directories(media);
    const auto silent = makeMedia(media, "silent.mp4", args({testPicture(1), h264}));
    const auto ac3 = makeMedia(media, "ac3.mp4", args({testPicture(1), testTone(1), h264, {"-c:a", "ac3"}}));
    const auto mp2 = makeMedia(media, "mp2.mp4", args({testPicture(1), testTone(1), h264, {"-c:a", "mp2"}}));
    // Text saved under a movie name, which the repair must refuse like a movie with no sound.
    const auto text = test::writeTextFile(media / "notes.mov", "not a movie");
    // A file where the destination's folder would have to be, so the mp2 case can only fail at
    // writing.
    const auto blocker = test::writeTextFile(dir.path() / "blocker", "a file, not a folder");

    struct Case {
        fs::path source;
        fs::path destination;
        MovieAudioRepairError::Case kind;
        std::string detail;
    };
    // Unreadable sources name their codec, or "an unknown audio codec" when there is none. A write
    // that cannot be made is a failure with a fixed sentence.
    const Case cases[] = {
        {silent, dir.path() / "out" / "a.mp4", MovieAudioRepairError::Case::unreadable,
         "an unknown audio codec"},
        {text, dir.path() / "out" / "b.mp4", MovieAudioRepairError::Case::unreadable,
         "an unknown audio codec"},
        {ac3, dir.path() / "out" / "c.mp4", MovieAudioRepairError::Case::unreadable, "AC-3"},
        {mp2, blocker / "d.mp4", MovieAudioRepairError::Case::failed,
         "Quillmark could not write a playable copy of this file."},
    };
    // Created beforehand so the check below can show that no case left anything in it.
    fs::create_directories(dir.path() / "out");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.filename().string());
        try {
            MovieAudioRepair::repair(c.source, c.destination);
            ADD_FAILURE() << "the repair succeeded";
        } catch (const MovieAudioRepairError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.detail(), c.detail);
        }
    }
    EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
    // what() builds the detail into the full message shown to the user.
    try {
        MovieAudioRepair::repair(silent, dir.path() / "out" / "a.mp4");
    } catch (const MovieAudioRepairError& error) {
        EXPECT_STREQ(error.what(),
                     "This file's audio is an unknown audio codec. The system player cannot play it, "
                     "and Quillmark cannot read it. Re-export from VLC with Audio codec AAC. The "
                     "picture was not re-encoded. The original file was not changed.");
    }
}

TEST(AudioRepair, MasterPreparationHandsOutTheRepairedCopy) {
    QM_REQUIRE_FFMPEG();
    test::TempHome home;
    const fs::path dir = home.home() / "masters";
    fs::create_directories(dir);
    const auto master = makeMedia(dir, "mp2.mp4", args({testPicture(1), testTone(1), h264, {"-c:a", "mp2"}}));
    const fs::path cache = home.home() / "cache";
    std::vector<std::pair<PreparationStage, double>> reports;
    // An mp2 master is repaired into the cache, and that copy is handed out instead of the master.
    const auto readable =
        MasterOpen::readableURL(master, cache, [&](const PreparationStage& stage, double fraction) {
            reports.emplace_back(stage, fraction);
        });
    // The copy's name is the master's cache key with "-audio.mp4", inside the cache's Proxies
    // folder.
    EXPECT_EQ(readable, cache / "Proxies" / (MasterOpen::cacheKey(master) + "-audio.mp4"));
    EXPECT_EQ(packetsOf(readable).audio.codecName, "aac");
    ASSERT_GE(reports.size(), 2u);
    // Progress begins with the repairing stage at 0 and ends with the repaired stage at 1.
    EXPECT_EQ(reports.front(), std::pair(PreparationStage::repairingAudio(), 0.0));
    EXPECT_EQ(reports.back(), std::pair(PreparationStage::audioRepaired(), 1.0));
}

TEST(AudioRepair, PreparationTurnsRepairErrorsIntoReportsOrLoggedFailures) {
    QM_REQUIRE_FFMPEG();
    test::TempHome home;
    const fs::path dir = home.home() / "masters";
    fs::create_directories(dir);
    const fs::path cache = home.home() / "cache";
    struct Case {
        std::string name;
        MasterOpen::Converter repair;
        // The existing comment covers the empty case; a non-empty value is the codec the final
        // audioUnplayable report must name.
        std::string unplayableCodec; // empty: a logged failure of step "audio"
    };
    const Case cases[] = {
        {"unreadable.mp4",
         [](const fs::path&, const fs::path&, const std::function<void(double)>&, std::stop_token) {
             // A refusal that names its codec becomes an unplayable-audio report naming that
             // codec.
             throw MovieAudioRepairError::unreadable("Opus");
         },
         "Opus"},
        // A copy that does not read is blamed on the master's own sound.
        {"unusable.mp4",
         [](const fs::path&, const fs::path& proxy, const std::function<void(double)>&, std::stop_token) {
             // Writes a proxy that is not a movie, so the copy cannot be read after a repair that
             // seemed to succeed.
             test::writeTextFile(proxy, "not a movie");
         },
         "MPEG-1 Layer II"},
        {"failed.mp4",
         [](const fs::path&, const fs::path&, const std::function<void(double)>&, std::stop_token) {
             // A plain failure is not reported as a stage, and the test instead expects a
             // StudioLog::Failure for the step "audio".
             throw MovieAudioRepairError::failed("Quillmark could not read the audio in this file.");
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto master =
            makeMedia(dir, c.name, args({testPicture(1), testTone(1), h264, {"-c:a", "mp2"}}));
        // The standard converters, with only the audio repair replaced.
        MasterOpen::Converters converters = MasterOpen::Converters::standard();
        converters.repairAudio = c.repair;
        std::vector<std::pair<PreparationStage, double>> reports;
        auto progress = [&](const PreparationStage& stage, double fraction) {
            reports.emplace_back(stage, fraction);
        };
        const fs::path proxy = cache / "Proxies" / (MasterOpen::cacheKey(master) + "-audio.mp4");
        if (c.unplayableCodec.empty()) {
            try {
                MasterOpen::readableURL(master, cache, progress, converters);
                ADD_FAILURE() << "the preparation succeeded";
            } catch (const StudioLog::Failure& failure) {
                EXPECT_EQ(failure.step, "audio");
            }
        } else {
            // When the audio cannot be played, the master itself is handed back.
            EXPECT_EQ(MasterOpen::readableURL(master, cache, progress, converters), master);
            ASSERT_FALSE(reports.empty());
            EXPECT_EQ(reports.back(), std::pair(PreparationStage::audioUnplayable(c.unplayableCodec), 1.0));
        }
        // In every case, including the junk proxy, no proxy file is left in the cache.
        EXPECT_FALSE(fs::exists(proxy));
    }
}

TEST(AudioRepair, MpegSoundSkippedPastItsEndIsUnreadable) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto source =
        makeMedia(dir.path(), "mp2.mp4", args({testPicture(1), testTone(1), h264, {"-c:a", "mp2"}}));
    // The movie header is read straight from the file so that the track can be changed before the
    // repair.
    const auto moov = MovieAudioRepair::readMovieHeader(source);
    ASSERT_TRUE(moov);
    MovieAudioTrack track = MovieAudioRepair::inspectAudio(*moov, source).track.value();
    // 10 × 44100 = 441000 frames is ten seconds at 44.1 kHz, well past the end of the one-second
    // tone.
    track.skipFrames = 10 * 44100;
    try {
        // repairMPEG is called directly, with no progress callback and no stop token.
        MovieAudioRepair::repairMPEG(source, track, dir.path() / "copy.mp4", {}, {});
        ADD_FAILURE() << "the repair succeeded";
    } catch (const MovieAudioRepairError& error) {
        EXPECT_EQ(error.kind(), MovieAudioRepairError::Case::unreadable);
        EXPECT_EQ(error.detail(), "MPEG-1 Layer II");
    }
}

} // namespace
} // namespace quillmark
