/*
 * Drives MatroskaReader over Matroska files built byte by byte with the EbmlBuilder helpers and
 * written to a temporary directory. Opening reads the Segment's Info and Tracks up to the first
 * Cluster, and failures there throw MatroskaAccess::Failure with readFailureMessage. nextSample
 * then walks the Clusters, turning each block, or each laced frame, into a Sample holding track
 * number, seconds, duration, keyframe flag and data, and it returns an empty optional at the end.
 * The cases cover timing, lacing, Cluster boundaries, size caps, truncation and broken blocks.
 */
#include <gtest/gtest.h>

#include "ingest/IngestFiles.h"
#include "ingest/MatroskaFailure.h"
#include "ingest/MatroskaReader.h"
#include "support/EbmlBuilder.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Sample = MatroskaReader::Sample;
namespace eb = test::ebml;
using namespace test::ebml;

// The DefaultDuration of 41708333 ns shows up in samples as 0.041708333 s. The 48000 Hz audio
// track gets 1024/48000 s per frame, as the timing cases expect.
const Bytes videoTrack = videoTrackEntry(1, "V_VP9", uintElement(defaultDurationID, 41708333));
const Bytes audioTrack = audioTrackEntry(2, "A_OPUS", 48000);

class MatroskaReaderTest : public ::testing::Test {
  protected:
    std::filesystem::path file(const Bytes& bytes, const std::string& name = "master.mkv") {
        return test::writeBytes(dir.path() / name, bytes);
    }

    // Reads until nextSample returns empty, then calls it once more to check that the end does not
    // move.
    std::vector<Sample> readAll(const Bytes& bytes) {
        MatroskaReader reader(file(bytes));
        std::vector<Sample> samples;
        while (auto sample = reader.nextSample())
            samples.push_back(std::move(*sample));
        EXPECT_FALSE(reader.nextSample()) << "the end stays the end";
        return samples;
    }

    test::TempDir dir;
};

// True only when work throws a Failure carrying the read-failure message. No throw, or a Failure
// with another message, gives false, and any other exception type passes through to the caller.
bool failsToRead(const std::function<void()>& work) {
    try {
        work();
    } catch (const MatroskaAccess::Failure& failure) {
        return failure.message == MatroskaAccess::readFailureMessage;
    }
    return false;
}

// scale() is the TimecodeScale, and tracks are keyed by track number. The position is 3 bytes
// before the end because the Cluster's payload, its one Timecode element, takes those last 3
// bytes, so opening stops just inside the first Cluster.
TEST_F(MatroskaReaderTest, OpeningReadsScaleAndTracksUpToTheFirstCluster) {
    const Bytes cluster = element(clusterID, uintElement(timecodeID, 0));
    const Bytes bytes = matroskaFile(join({videoTrack, audioTrack}), cluster, 500000);
    MatroskaReader reader(file(bytes));
    EXPECT_EQ(reader.scale(), 500000.0);
    EXPECT_EQ(reader.byteCount(), bytes.size());
    ASSERT_EQ(reader.tracks().size(), 2u);
    EXPECT_EQ(reader.tracks().at(1).codecID, "V_VP9");
    EXPECT_EQ(reader.tracks().at(2).kind, MatroskaTrack::Kind::audio);
    EXPECT_EQ(reader.position(), bytes.size() - 3) << "stands at the first Cluster's payload";
}

// Each Info replaces the scale and each Tracks replaces the whole table, so the last of each wins:
// scale 2000 and only the video track. The Info with scale 0 is overwritten like the rest.
TEST_F(MatroskaReaderTest, LaterInfoAndTracksReplaceEarlierOnes) {
    const Bytes bytes =
        join({ebmlHeader(), element(segmentID, join({element(infoID, uintElement(timecodeScaleID, 1000)),
                                                     element(tracksID, audioTrack),
                                                     element(infoID, uintElement(timecodeScaleID, 0)),
                                                     element(infoID, uintElement(timecodeScaleID, 2000)),
                                                     element(tracksID, videoTrack)}))});
    MatroskaReader reader(file(bytes));
    EXPECT_EQ(reader.scale(), 2000.0);
    ASSERT_EQ(reader.tracks().size(), 1u);
    EXPECT_EQ(reader.tracks().begin()->second.codecID, "V_VP9");
    EXPECT_FALSE(reader.nextSample()) << "tracks without a Cluster give no samples";
}

// Opening must find a video track, so an audio-only file fails just like a file with no Tracks at
// all. Elements that claim bytes past the end of the file, or headers cut off by it, also fail.
TEST_F(MatroskaReaderTest, OpeningFailures) {
    const Bytes good = matroskaFile(videoTrack, {});
    const Bytes voidElement = element(voidID, Bytes(4, 0));
    Bytes pastEnd = join({good, voidElement});
    pastEnd.pop_back(); // the Void now claims one byte more than the file has
    Bytes cutHeader = join({good, Bytes{0x1F, 0x43}});
    cutHeader.push_back(0xB6); // a Cluster ID cut off by the end of the file

    const std::pair<const char*, Bytes> cases[] = {
        {"two bytes", Bytes{0x1A, 0x45}},
        {"audio only", matroskaFile(audioTrack, {})},
        {"no tracks",
         join({ebmlHeader(), element(segmentID, element(infoID, uintElement(timecodeScaleID, 1)))})},
        {"skipped element one byte past the end", pastEnd},
        {"header cut off", cutHeader},
        {"tracks payload cut off", join({ebmlHeader(), id(segmentID), unknownSize(), id(tracksID),
                                         vint(videoTrack.size() + 5), videoTrack})},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_TRUE(failsToRead([&] { MatroskaReader reader(file(bytes)); })) << name;

    EXPECT_NO_THROW(MatroskaReader reader(file(join({good, voidElement}))))
        << "an element that ends exactly at the end of the file is fine";
    // A missing file raises the filesystem error itself, not a Failure.
    EXPECT_THROW(MatroskaReader reader(dir.path() / "missing.mkv"), std::filesystem::filesystem_error);
}

// Each element declares one byte over its cap, and the sparse file really is that long, so the
// failure comes from the cap and not from running out of file. For the block, opening succeeds and
// only nextSample fails.
TEST_F(MatroskaReaderTest, OversizedInfoTracksAndBlocksFailWithoutBeingRead) {
    // Declared sizes above the caps, in sparse files that really are that long.
    const auto oversized = [&](std::uint64_t elementID, std::uint64_t size, const Bytes& before) {
        // Writing the size as an 8-byte vint leaves room for any of the cap values.
        const Bytes head = join({before, id(elementID), vint(size, 8)});
        return test::writeSparse(dir.path() / "big.mkv", head, head.size() + size + 16);
    };
    const Bytes start = join({ebmlHeader(), id(segmentID), unknownSize()});
    EXPECT_TRUE(
        failsToRead([&] { MatroskaReader r(oversized(infoID, MatroskaReader::maxInfoBytes + 1, start)); }));
    EXPECT_TRUE(failsToRead(
        [&] { MatroskaReader r(oversized(tracksID, MatroskaReader::maxTracksBytes + 1, start)); }));

    const Bytes withTracks = join({start, element(tracksID, videoTrack), id(clusterID), unknownSize()});
    MatroskaReader reader(oversized(simpleBlockID, MatroskaReader::maxBlockBytes + 1, withTracks));
    EXPECT_TRUE(failsToRead([&] { reader.nextSample(); }));

    // Just under the Info cap still opens.
    const Bytes info =
        element(infoID, join({uintElement(timecodeScaleID, 1000), element(voidID, Bytes(1 << 19, 0))}));
    EXPECT_EQ(MatroskaReader(file(join({start, info, element(tracksID, videoTrack)}))).scale(), 1000.0);
}

TEST_F(MatroskaReaderTest, BlockTimingDurationAndKeyframes) {
    const Bytes cluster = element(
        clusterID, join({uintElement(timecodeID, 100), simpleBlock(1, -2, 0x80, Bytes{1, 2, 3}),
                         simpleBlock(1, 40, 0x00, Bytes{4, 5}),
                         element(blockGroupID,
                                 join({element(blockID, blockBody(2, 0, 0x80, Bytes{6, 6})),
                                       uintElement(blockDurationID, 40), uintElement(referenceBlockID, 1)})),
                         element(blockGroupID, join({element(blockID, blockBody(2, 10, 0x00, Bytes{7}))})),
                         simpleBlock(9, 0, 0x80, Bytes{8, 8, 8})}));
    const auto samples = readAll(matroskaFile(join({videoTrack, audioTrack}), cluster));
    ASSERT_EQ(samples.size(), 5u);
    EXPECT_EQ(samples[0], (Sample{1, 0.098, 0.041708333, true, {1, 2, 3}}));
    EXPECT_EQ(samples[1], (Sample{1, 0.140, 0.041708333, false, {4, 5}}));
    EXPECT_EQ(samples[2], (Sample{2, 0.100, 0.04, false, {6, 6}})) << "ReferenceBlock: not a keyframe";
    EXPECT_EQ(samples[3], (Sample{2, 0.110, 1024.0 / 48000, true, {7}})) << "BlockGroup without reference";
    EXPECT_EQ(samples[4], (Sample{9, 0.100, 0.0, true, {8, 8, 8}})) << "track not in the table";
}

// The 0x02 flag bit selects Xiph lacing. The three frames come out one call at a time, each
// starting one default duration (1024/48000 s) after the one before, and only the first keeps the
// block's keyframe flag. The next block is read only after the queue is empty.
TEST_F(MatroskaReaderTest, LacedBlocksQueueTheirFrames) {
    const Bytes cluster = element(
        clusterID, join({uintElement(timecodeID, 0),
                         simpleBlock(2, 0, 0x80 | 0x02, xiphLace({Bytes(5, 1), Bytes(3, 2), Bytes(2, 3)})),
                         simpleBlock(1, 0, 0x80, Bytes{9})}));
    const auto samples = readAll(matroskaFile(join({videoTrack, audioTrack}), cluster));
    ASSERT_EQ(samples.size(), 4u);
    const double step = 1024.0 / 48000;
    EXPECT_EQ(samples[0], (Sample{2, 0, step, true, Bytes(5, 1)}));
    EXPECT_EQ(samples[1], (Sample{2, step, step, false, Bytes(3, 2)}));
    EXPECT_EQ(samples[2], (Sample{2, 2 * step, step, false, Bytes(2, 3)}));
    EXPECT_EQ(samples[3].trackNumber, 1);
}

TEST_F(MatroskaReaderTest, ClusterBoundaries) {
    const Bytes tracks = join({videoTrack, audioTrack});
    // Returns the first data byte of each sample, which the cases use as a label.
    const auto numbers = [&](const Bytes& rest) {
        std::vector<int> seen;
        for (const auto& sample : readAll(matroskaFile(tracks, rest)))
            seen.push_back(sample.data.at(0));
        return seen;
    };

    // Unknown-size Cluster: a Void inside is skipped, Cues end it, the next Cluster follows.
    EXPECT_EQ(numbers(join({id(clusterID), unknownSize(), simpleBlock(1, 0, 0x80, {1}),
                            element(voidID, {0, 0}), simpleBlock(1, 1, 0, {2}), element(cuesID, Bytes(3, 0)),
                            element(clusterID, simpleBlock(1, 0, 0x80, {3}))})),
              (std::vector<int>{1, 2, 3}));

    // Blocks before the Cluster's Timecode are timed from 0.
    const auto early = readAll(matroskaFile(
        tracks, element(clusterID, join({simpleBlock(1, 5, 0x80, {1}), uintElement(timecodeID, 1000),
                                         simpleBlock(1, 5, 0x80, {2})}))));
    ASSERT_EQ(early.size(), 2u);
    EXPECT_DOUBLE_EQ(early[0].seconds, 0.005);
    EXPECT_DOUBLE_EQ(early[1].seconds, 1.005);

    // A header that straddles the end of a known-size Cluster ends it; the pull
    // goes on after that header at Segment level.
    const Bytes inner = simpleBlock(1, 0, 0x80, {1});
    // The Cluster declares one byte more than its block, so it ends partway through the Void's
    // header. The Void that straddles the boundary is not read as Cluster content, and the next
    // Cluster is still found.
    const Bytes straddling = join({id(clusterID), vint(inner.size() + 1), inner, id(voidID), vint(0),
                                   element(clusterID, simpleBlock(1, 0, 0x80, {2}))});
    EXPECT_EQ(numbers(straddling), (std::vector<int>{1, 2}));
}

// The first Segment has a known size, so reading stops at its end and the block in the second
// Segment is never returned.
TEST_F(MatroskaReaderTest, NothingAfterAKnownSizeSegmentIsRead) {
    const Bytes first = matroskaFile(videoTrack, element(clusterID, simpleBlock(1, 0, 0x80, {1})));
    const Bytes second = element(segmentID, element(clusterID, simpleBlock(1, 0, 0x80, {2})));
    const auto samples = readAll(join({first, second}));
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].data, Bytes{1});
}

// Cutting 5 bytes truncates the second block only. The first sample still comes back, and the next
// call throws the read failure instead of returning empty.
TEST_F(MatroskaReaderTest, ACutOffLastBlockFailsAfterTheEarlierSamples) {
    Bytes bytes = matroskaFile(videoTrack, join({id(clusterID), unknownSize(), simpleBlock(1, 0, 0x80, {1}),
                                                 simpleBlock(1, 1, 0, Bytes(20, 2))}));
    bytes.resize(bytes.size() - 5);
    MatroskaReader reader(file(bytes));
    const auto first = reader.nextSample();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->data, Bytes{1});
    EXPECT_TRUE(failsToRead([&] { reader.nextSample(); }));
}

// Each damaged block is dropped without throwing, and the walk goes on to the valid block holding
// 7.
TEST_F(MatroskaReaderTest, BrokenBlocksGiveNoSamplesAndTheWalkGoesOn) {
    const Bytes cluster =
        element(clusterID, join({element(simpleBlockID, Bytes{0x81, 0, 0}),              // too short
                                 element(simpleBlockID, Bytes{0x00, 0, 0, 0, 0, 0}),     // unreadable track
                                 element(blockGroupID, uintElement(blockDurationID, 4)), // no Block
                                 unknownSizeElement(simpleBlockID),                      // reads nothing
                                 simpleBlock(1, 0, 0x80, {7})}));
    const auto samples = readAll(matroskaFile(videoTrack, cluster));
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].data, Bytes{7});
}

// The first video track is used even when an audio track comes before it. An unrecognised video
// codec ID maps to other, and a file with no video track throws the read failure.
TEST_F(MatroskaReaderTest, VideoCodecOfTheFirstVideoTrack) {
    EXPECT_EQ(MatroskaReader::videoCodec(file(matroskaFile(join({audioTrack, videoTrack}), {}))),
              MasterCodec::vp9);
    EXPECT_EQ(MatroskaReader::videoCodec(file(matroskaFile(videoTrackEntry(1, "V_MS/VFW/FOURCC"), {}))),
              MasterCodec::other);
    EXPECT_TRUE(failsToRead([&] { MatroskaReader::videoCodec(file(matroskaFile(audioTrack, {}))); }));
}

} // namespace
} // namespace quillmark
