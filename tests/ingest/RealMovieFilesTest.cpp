// Audio inspection of MP4 and MOV files written by ffmpeg, with the movie atom
// at the end and at the front (faststart). The sample list must match the audio
// packets ffprobe demuxes from the same file.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ingest/IngestFiles.h"
#include "ingest/MovieAudioInspection.h"
#include "ingest/Mp4Atoms.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
namespace repair = MovieAudioRepair;

// Byte position and size of each audio packet from ffprobe, shaped as MovieAudioSample so the
// inspector's list can be compared with one EXPECT_EQ.
std::vector<MovieAudioSample> probedAudioPackets(const fs::path& file) {
    const auto run = test::runTool("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                               "packet=pos,size", "-of", "json", file.string()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::vector<MovieAudioSample> packets;
    const auto json = nlohmann::json::parse(run.output, nullptr, false);
    if (json.is_discarded())
        return packets;
    for (const auto& packet : json.value("packets", nlohmann::json::array()))
        packets.push_back(
            MovieAudioSample{std::stoull(packet.value("pos", "0")), std::stoll(packet.value("size", "0"))});
    return packets;
}

struct Case {
    std::string encoder;
    std::string extension;
    MovieAudioKind kind;
    std::string name;
    // The mono source as the file tells it: MPEG frame headers and QuickTime sound
    // descriptions say 1; an ISO sample entry always says 2.
    int channels;
};

TEST(RealMovieFilesTest, FfmpegMoviesMatchTheProbedAudioPackets) {
    if (!test::toolAvailable("ffmpeg") || !test::toolAvailable("ffprobe"))
        GTEST_SKIP() << "ffmpeg and ffprobe are needed to make the fixtures";
    test::TempDir dir;
    // Each case gives the encoder, the container, and the kind, name and channel count the
    // inspector should report; AC-3 in MP4 is expected to be named but reported as unsupported.
    const Case cases[] = {
        {"mp2", "mp4", MovieAudioKind::mpeg(2), "MPEG-1 Layer II", 1},
        {"libmp3lame", "mp4", MovieAudioKind::mpeg(3), "MPEG-1 Layer III", 1},
        {"aac", "mp4", MovieAudioKind::aac(), "AAC", 2},
        {"ac3", "mp4", MovieAudioKind::unsupported("AC-3"), "AC-3", 2},
        {"aac", "mov", MovieAudioKind::aac(), "AAC", 1},
        {"libmp3lame", "mov", MovieAudioKind::mpeg(3), "MPEG-1 Layer III", 1},
    };
    for (const auto& c : cases) {
        // Every case is written twice, with the movie atom at the end and, with faststart, at the
        // front.
        for (const bool faststart : {false, true}) {
            const std::string name = c.encoder + (faststart ? "-faststart." : ".") + c.extension;
            SCOPED_TRACE(name);
            const fs::path file = dir.path() / name;
            std::vector<std::string> arguments{"-v",
                                               "error",
                                               "-y",
                                               "-f",
                                               "lavfi",
                                               "-i",
                                               "testsrc=size=64x48:rate=25",
                                               "-f",
                                               "lavfi",
                                               "-i",
                                               "sine=frequency=440:sample_rate=48000",
                                               "-t",
                                               "1",
                                               "-c:v",
                                               "libx264",
                                               "-preset",
                                               "ultrafast",
                                               "-c:a",
                                               c.encoder};
            if (faststart)
                arguments.insert(arguments.end(), {"-movflags", "+faststart"});
            arguments.push_back(file.string());
            const auto run = test::runTool("ffmpeg", arguments);
            ASSERT_EQ(run.exitCode, 0) << run.errors;

            // The movie header has to be found wherever the atom sits before the audio can be
            // inspected.
            const auto movie = repair::readMovieHeader(file);
            ASSERT_TRUE(movie);
            const auto inspection = repair::inspectAudio(*movie, file);
            ASSERT_TRUE(inspection.track);
            const auto& track = *inspection.track;
            EXPECT_EQ(track.kind, c.kind);
            EXPECT_EQ(track.name, c.name);
            EXPECT_EQ(track.sampleRate, 48000);
            EXPECT_EQ(track.channels, c.channels);
            // Every packet's file position and size must equal ffprobe's, in the same order.
            EXPECT_EQ(track.samples, probedAudioPackets(file));
            EXPECT_EQ(track.startSeconds, 0);
            if (c.kind == MovieAudioKind::aac()) {
                EXPECT_EQ(track.skipFrames, 1024) << "the encoder's priming samples";
                // AAC packets are expected to hold 1024 frames each and to come with a non-empty
                // codec cookie.
                EXPECT_EQ(track.aacFramesPerPacket, 1024);
                EXPECT_FALSE(track.aacCookie.empty());
            }
        }
    }
}

TEST(RealMovieFilesTest, AMovieWithoutSoundHasNoAudioTrack) {
    if (!test::toolAvailable("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is needed to make the fixture";
    test::TempDir dir;
    const fs::path file = dir.path() / "silent.mp4";
    const auto run =
        test::runTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-t",
                                 "0.5", "-c:v", "libx264", "-preset", "ultrafast", file.string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto movie = repair::readMovieHeader(file);
    ASSERT_TRUE(movie);
    // A file with only video gives the noAudioTrack result rather than a failure.
    EXPECT_EQ(repair::inspectAudio(*movie, file), MovieAudioInspection::noAudioTrack());
}

} // namespace
} // namespace quillmark
