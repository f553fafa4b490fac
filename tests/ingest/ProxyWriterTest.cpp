/*
 * Checks the writer that turns a Matroska master into an MP4 proxy by copying its pictures and AAC
 * sound. The remux helper builds a ProxyJob from the master's first video track and first AAC
 * audio track, sends each progress fraction into progressSeen, and calls writeProxy. The tests
 * then decode master and proxy and compare frame hashes and times. They also check that a failure
 * or a cancellation leaves the earlier proxy and no partial file, and they pin the audio timing
 * and partial-file naming rules. progressSeen is shared by every remux call and cleared at its
 * start, so progress checks must follow the remux they describe.
 */
#include "ingest/ProxyWriter.h"

#include <functional>

#include <gtest/gtest.h>

#include "ingest/IngestFiles.h"
#include "ingest/MatroskaFailure.h"
#include "ingest/MatroskaFormats.h"
#include "platform/foundation/Cancelled.h"
#include "platform/media/AssetProbe.h"
#include "platform/media/AudioPcmReader.h"
#include "platform/media/VideoFrameReader.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using test::args;
using test::makeMedia;
using test::testPicture;
using test::testTone;

// Progress fractions reported during the latest remux; it is cleared at the start of each remux,
// so it never mixes two runs.
std::vector<double> progressSeen;

void remux(const std::filesystem::path& master, const std::filesystem::path& destination,
           std::stop_token stop = {}) {
    MatroskaReader reader(master);
    MatroskaAccess::ProxyJob job;
    job.reader = &reader;
    for (const auto& [number, track] : reader.tracks()) {
        // A videoTrack number of 0 means no video track has been chosen yet, so only the first
        // video track in the map is used.
        if (track.kind == MatroskaTrack::Kind::video && job.videoTrack.number == 0)
            job.videoTrack = track;
        // Audio is carried only when it is AAC; for any other codec audioTrack stays empty and the
        // proxy is expected to have no sound.
        if (track.kind == MatroskaTrack::Kind::audio && !job.audioTrack && track.codecID == "A_AAC")
            job.audioTrack = track;
    }
    // videoFormat can come back empty; for the VP9 master in the failure test, writeProxy then
    // throws a Failure.
    job.videoFormat = videoFormat(job.videoTrack);
    if (job.audioTrack)
        job.audioFormat = audioFormat(*job.audioTrack);
    job.destination = destination;
    progressSeen.clear();
    job.progress = [](double fraction) { progressSeen.push_back(fraction); };
    MatroskaAccess::writeProxy(job, stop);
}

// A decoded frame reduced to its time and a hash of its pixel bytes, so frames of two files
// compare by content without keeping the pixels.
struct Picture {
    double seconds;
    std::size_t checksum;
};

std::vector<Picture> pictures(const std::filesystem::path& file) {
    media::VideoFrameReader reader(file);
    std::vector<Picture> all;
    while (auto picture = reader.next())
        all.push_back({picture->seconds,
                       std::hash<std::string_view>{}(
                           {reinterpret_cast<const char*>(picture->pixels.data()), picture->pixels.size()})});
    return all;
}

double soundSeconds(const std::filesystem::path& file) {
    media::AudioPcmReader reader(file);
    std::size_t samples = 0;
    while (auto chunk = reader.next())
        samples += chunk->samples.size();
    // The sample count is over all channels' interleaved values, so it is divided by both channel
    // count and rate: 192000 values in stereo at 48000 Hz give 2.0 s.
    return static_cast<double>(samples) / reader.channels() / reader.sampleRate();
}

TEST(ProxyWriter, CopiesPicturesInTheirOrderWithTheirTimesAndTheSound) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    struct Case {
        std::string name;
        std::vector<std::string> arguments;
        std::string codec;
        bool sound;
    };
    // The x264 case uses three B-frames with a fixed 12-frame group, so decode order differs from
    // display order; HEVC also has B-frames, while ProRes and AV1 check codecs other than the
    // reordering ones.
    const Case cases[] = {
        {"x264-bframes.mkv",
         args({testPicture(2, 160, 120, 25),
               testTone(2),
               {"-c:v", "libx264", "-bf", "3", "-x264-params", "b-adapt=0", "-g", "12", "-pix_fmt", "yuv420p",
                "-c:a", "aac"}}),
         "h264", true},
        {"hevc.mkv",
         args({testPicture(1, 160, 120, 25),
               {"-c:v", "libx265", "-x265-params", "bframes=4:log-level=error", "-pix_fmt", "yuv420p"}}),
         "hevc", false},
        {"prores.mkv", args({testPicture(0.4, 160, 120, 25), {"-c:v", "prores_ks"}}), "prores", false},
        {"av1.mkv",
         args({testPicture(0.4, 64, 64, 10), {"-c:v", "libaom-av1", "-cpu-used", "8", "-b:v", "50k"}}), "av1",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto master = makeMedia(dir.path(), c.name, c.arguments);
        const auto proxy = dir.path() / "Proxies" / "deep" / (c.name + ".mp4"); // folders made on the way
        remux(master, proxy);
        ASSERT_TRUE(std::filesystem::exists(proxy));
        // The writer writes to the partialURL name first; after a successful run that file must be
        // gone.
        EXPECT_FALSE(std::filesystem::exists(MatroskaAccess::partialURL(proxy)));

        const media::AssetInfo info = media::probeAsset(proxy);
        ASSERT_EQ(info.videoTracks.size(), 1u);
        EXPECT_EQ(info.videoTracks.front().codecName, c.codec);
        EXPECT_EQ(info.audioTracks.size(), c.sound ? 1u : 0u);

        std::vector<Picture> source, copied;
        ASSERT_NO_THROW(source = pictures(master));
        ASSERT_NO_THROW(copied = pictures(proxy));
        // The same count means no picture was dropped or duplicated; then each frame must match by
        // hash and by time, in order.
        ASSERT_EQ(copied.size(), source.size());
        for (std::size_t i = 0; i < source.size(); ++i) {
            EXPECT_EQ(copied[i].checksum, source[i].checksum) << "picture " << i;
            // The proxy's time zero is the first key frame.
            EXPECT_NEAR(copied[i].seconds, source[i].seconds - source[0].seconds, 0.0011) << "picture " << i;
        }
        if (c.sound) {
            // A 0.05 s tolerance leaves room for a packet of padding or trimming at either end.
            EXPECT_NEAR(soundSeconds(proxy), soundSeconds(master), 0.05);
        }
        // Progress must be reported at least twice, never go down, start at 0 or more and end at
        // exactly 1.0.
        ASSERT_FALSE(progressSeen.empty());
        EXPECT_GT(progressSeen.size(), 1u);
        EXPECT_GE(progressSeen.front(), 0.0);
        EXPECT_TRUE(std::is_sorted(progressSeen.begin(), progressSeen.end()));
        EXPECT_EQ(progressSeen.back(), 1.0);
    }
}

TEST(ProxyWriter, FailuresAndCancellationLeaveNoPartialFileAndKeepTheOldProxy) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto vp9 = makeMedia(dir.path(), "vp9.webm", args({testPicture(0.4), {"-c:v", "libvpx-vp9"}}));
    const auto h264 = makeMedia(dir.path(), "h264.mkv", args({testPicture(0.4), {"-c:v", "libx264"}}));
    // The destination already holds a file of known text, so the test can tell whether a failed
    // run replaced it.
    const auto proxy = test::writeTextFile(dir.path() / "old.mp4", "the earlier proxy");

    // No format description for a VP9 picture: nothing can be copied.
    try {
        remux(vp9, proxy);
        FAIL() << "copied a VP9 picture";
    } catch (const MatroskaAccess::Failure& failure) {
        EXPECT_EQ(failure.message, "Quillmark could not read this file. The original was not changed.");
    }
    std::stop_source stop;
    // The stop is requested before writeProxy starts, so the writer must notice it and throw
    // Cancelled before finishing.
    stop.request_stop();
    EXPECT_THROW(remux(h264, proxy, stop.get_token()), Cancelled);
    // No file with ".partial." in its name may be left in the directory after either the failure
    // or the cancellation.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".partial."), std::string::npos) << entry.path();
    // The size still matches the earlier text, so the old file was neither replaced nor truncated.
    EXPECT_EQ(test::readBytes(proxy).size(), std::string("the earlier proxy").size());

    // A complete write replaces it.
    remux(h264, proxy);
    EXPECT_EQ(media::probeAsset(proxy).videoTracks.size(), 1u);
}

TEST(ProxyWriter, AudioTimesAreWholePacketsOnTheSampleRate) {
    struct Case {
        double seconds, duration, rate;
        MatroskaAccess::AudioTiming expected;
    };
    // audioTiming gives a start in samples and a length in whole 1024-sample packets, at least
    // one: 0.0213 s at 48000 Hz is about 1022 samples, giving 1024; 0.05 s is 2400, giving 2048; a
    // zero duration still gives 1024; a start of -0.0005 s becomes 0; 0.5 s at 48000 Hz starts at
    // 24000.
    const Case cases[] = {
        {0, 0.0213, 48000, {0, 1024}},       {0, 0.05, 48000, {0, 2048}},
        {1.0, 0, 44100, {44100, 1024}},      {-0.0005, 0.0232, 44100, {0, 1024}},
        {0.5, 0.0213, 48000, {24000, 1024}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatroskaAccess::audioTiming(c.seconds, c.duration, c.rate), c.expected) << c.seconds;
    // The partial name puts ".partial" before the extension in the same folder, so it stays beside
    // the proxy.
    EXPECT_EQ(MatroskaAccess::partialURL("/a/b/proxy.mp4"), std::filesystem::path("/a/b/proxy.partial.mp4"));
}

} // namespace
} // namespace quillmark
