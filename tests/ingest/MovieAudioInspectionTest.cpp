/*
 * Builds MP4 movie atoms with the Mp4Builder helpers and checks MovieAudioRepair::inspectAudio,
 * which picks a sound track and describes its codec, rate, channels, AAC cookie and frames per
 * packet, its edit-list lead-in and the byte range of each sample. The fixture writes a sparse
 * file of a chosen size, so sample offsets can be checked against the end of the file, and it can
 * place real bytes where the first sample starts for codecs whose rate and channels come from the
 * first frame. A sound track whose sample tables give no samples is reported as an empty audio
 * track.
 */
#include <gtest/gtest.h>

#include "ingest/IngestFiles.h"
#include "ingest/MovieAudioInspection.h"
#include "support/Mp4Builder.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<MovieAudioSample>;
using namespace test::mp4;
namespace repair = MovieAudioRepair;

// The first bytes of an MPEG audio frame, placed at the first sample's offset so rate and channels
// can be read from the frame itself.
const Bytes mp3Header{0xFF, 0xFB, 0x90, 0x44};

class MovieAudioInspectionTest : public ::testing::Test {
  protected:
    // Inspects `movie` against a file of `fileSize` bytes that holds `firstBytes`
    // at `firstOffset` (where the first audio sample starts).
    MovieAudioInspection inspect(const Bytes& movie, std::uint64_t fileSize = 4096,
                                 std::uint64_t firstOffset = 0, const Bytes& firstBytes = {}) {
        // Real bytes run only up to the end of firstBytes, never past fileSize, and the rest of
        // the file is left sparse.
        Bytes head(
            static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, firstOffset + firstBytes.size())), 0);
        std::copy(firstBytes.begin(), firstBytes.end(), head.begin() + static_cast<long>(firstOffset));
        const auto path = test::writeSparse(dir.path() / "movie.mp4", head, fileSize);
        return repair::inspectAudio(movie, path);
    }

    // Falls back to a default-built track when none is found, so the failed check is recorded and
    // the test still goes on.
    MovieAudioTrack track(const Bytes& movie, std::uint64_t fileSize = 4096, std::uint64_t firstOffset = 0,
                          const Bytes& firstBytes = {}) {
        const auto result = inspect(movie, fileSize, firstOffset, firstBytes);
        EXPECT_TRUE(result.track);
        return result.track.value_or(MovieAudioTrack{});
    }

    test::TempDir dir;
};

// A complete sound track with the given sample entry and tables.
Bytes soundTrack(const Bytes& entry, const Bytes& tables, const Bytes& edts = {},
                 std::uint32_t mediaScale = 48000) {
    return soundTrak(join({stsd(entry), tables}), mediaScale, edts);
}

// A video-only movie, empty bytes and a moof in place of moov all give noAudioTrack. A sound track
// without stsd is described as an unknown codec with no samples and 1024 frames per packet. A
// track with no minf is passed over in favour of the AC-3 track after it.
TEST_F(MovieAudioInspectionTest, WhichTrackIsDescribed) {
    const Bytes tables = join({stszCommon(100, 1), stsc({{1, 1}}), stco({0})});
    const Bytes video = soundTrak(join({stsd(atom("avc1", Bytes(80, 0))), tables}), 600, {}, "vide");
    const Bytes noStsd = soundTrak(tables);
    const Bytes noMinf = atom("trak", atom("mdia", join({mdhd(48000), hdlr("soun")})));
    const Bytes ac3 = soundTrack(soundEntry("ac-3", 6, 48000), tables);

    EXPECT_EQ(inspect(moov(video)), MovieAudioInspection::noAudioTrack());
    EXPECT_EQ(inspect({}), MovieAudioInspection::noAudioTrack());
    EXPECT_EQ(inspect(atom("moof", mvhd(600))), MovieAudioInspection::noAudioTrack());

    const auto unknown = track(moov(join({video, noStsd})));
    EXPECT_EQ(unknown.kind, MovieAudioKind::unsupported("an unknown audio codec"));
    EXPECT_EQ(unknown.name, "an unknown audio codec");
    EXPECT_TRUE(unknown.samples.empty());
    EXPECT_EQ(unknown.aacFramesPerPacket, 1024);

    const auto second = track(moov(join({noMinf, ac3})));
    EXPECT_EQ(second.name, "AC-3");
    EXPECT_EQ(second.sampleRate, 48000);
    EXPECT_EQ(second.channels, 6);
    EXPECT_EQ(second.samples, (Samples{{0, 100}}));
}

TEST_F(MovieAudioInspectionTest, SampleTables) {
    struct Case {
        const char* name;
        Bytes tables;
        Samples samples;
    };
    // Each stsc entry sets the samples per chunk from its first chunk until the next entry, and
    // the samples in a chunk follow one another from the chunk's offset. For "entries over chunk
    // ranges" that gives 1 at 10, then 2 at 20 and 3 at 22, then 4 at 30 and 5 at 34. In the
    // out-of-order case chunks 1 to 3 get 1, 1 and 3 samples, and the sixth sample has no chunk
    // left.
    const Case cases[] = {
        {"common size",
         join({stszCommon(417, 3), stsc({{1, 3}}), stco({1000})}),
         {{1000, 417}, {1417, 417}, {1834, 417}}},
        {"two per chunk, spare chunk",
         join({stsz({10, 20, 30, 40}), stsc({{1, 2}}), stco({100, 900, 2000})}),
         {{100, 10}, {110, 20}, {900, 30}, {930, 40}}},
        {"zero-size sample takes no bytes",
         join({stsz({0, 300}), stsc({{1, 2}}), stco({2000})}),
         {{2000, 300}}},
        {"entries over chunk ranges",
         join({stsz({1, 2, 3, 4, 5}), stsc({{1, 1}, {2, 2}, {3, 2}}), stco({10, 20, 30})}),
         {{10, 1}, {20, 2}, {22, 3}, {30, 4}, {34, 5}}},
        {"co64 before stco", join({stsz({8}), stsc({{1, 1}}), co64({3000}), stco({10})}), {{3000, 8}}},
        {"short co64 falls back",
         join({stsz({8}), stsc({{1, 1}}), fullAtom("co64", 0, {0, 0}), stco({10})}),
         {{10, 8}}},
        {"out-of-order entries keep one value per chunk",
         join({stsz({1, 1, 1, 1, 1, 1}), stsc({{1, 1}, {3, 2}, {2, 3}}), stco({10, 20, 30})}),
         {{10, 1}, {20, 1}, {30, 1}, {31, 1}, {32, 1}}},
    };
    for (const auto& c : cases) {
        const auto described = track(moov(soundTrack(soundEntry("ac-3", 2, 48000), c.tables)));
        EXPECT_EQ(described.samples, c.samples) << c.name;
    }
}

TEST_F(MovieAudioInspectionTest, EmptyAudioTracks) {
    const Bytes entry = soundEntry("mp4a", 2, 44100);
    // In each case the sample list ends up empty, so the kind is "an empty audio track", yet rate
    // and channels still come from the entry. "sizes past the data" declares 9 sizes but stores
    // none.
    const std::pair<const char*, Bytes> cases[] = {
        {"no samples", join({stszCommon(0, 0), stsc({{1, 1}}), stco({0})})},
        {"no stsc", join({stszCommon(100, 3), stco({0})})},
        {"no stsz", join({stsc({{1, 1}}), stco({0})})},
        {"no chunk offsets", join({stszCommon(100, 3), stsc({{1, 1}})})},
        {"sizes past the data",
         join({stsc({{1, 1}}), stco({0}), fullAtom("stsz", 0, join({u32(0), u32(9)}))})},
        {"too many samples", join({stszCommon(1, 50000001), stsc({{1, 50000001}}), stco({0})})},
    };
    for (const auto& [name, tables] : cases) {
        const auto described = track(moov(soundTrack(entry, tables)));
        EXPECT_EQ(described.kind, MovieAudioKind::unsupported("an empty audio track")) << name;
        EXPECT_EQ(described.sampleRate, 44100) << name;
        EXPECT_EQ(described.channels, 2) << name;
    }
}

TEST_F(MovieAudioInspectionTest, TheSampleWalkStaysInsideTheFile) {
    // A sample of 16000000 bytes is left out but still takes its bytes.
    const Bytes huge = join({stsz({100, 16000000, 50}), stsc({{1, 3}}), stco({1000})});
    // The file is 16002000 bytes, so the last sample, at 1000 + 100 + 16000000 = 16001100, still
    // fits.
    const auto hugeTrack = track(moov(soundTrack(soundEntry("ac-3", 2, 48000), huge)), 16002000);
    EXPECT_EQ(hugeTrack.samples, (Samples{{1000, 100}, {16001100, 50}}));

    // Offsets past the end of the file stop the walk there.
    const Bytes pastEnd = join({stsz({100, 100, 100}), stsc({{1, 1}}), stco({0, 100, 5000})});
    // In a 1000-byte file the chunk at 5000 is past the end, so the walk stops after the first two
    // samples.
    EXPECT_EQ(track(moov(soundTrack(soundEntry("ac-3", 2, 48000), pastEnd)), 1000).samples,
              (Samples{{0, 100}, {100, 100}}));

    // Chunks that all point at the same bytes list no more than the file holds.
    const std::vector<std::uint32_t> sameOffsets(1000, 0);
    const Bytes overlapping = join({stszCommon(1000, 50000000), stsc({{1, 1}}), stco(sameOffsets)});
    // Only 4 samples of 1000 bytes fit a 4096-byte file, so the list stops at 4 even though every
    // chunk repeats offset 0.
    EXPECT_EQ(track(moov(soundTrack(soundEntry("ac-3", 2, 48000), overlapping)), 4096).samples.size(), 4u);
}

TEST_F(MovieAudioInspectionTest, RateAndChannelsFromTheEntryOrTheFirstFrame) {
    const Bytes tables = join({stszCommon(417, 2), stsc({{1, 2}}), stco({1000})});
    const Bytes shortEntry = atom("mp3 ", Bytes(12, 0)); // 20 bytes: only its format is known
    // With mp3Header at the first chunk's offset 1000, the track is expected to come out at 44100
    // Hz in stereo. With zeros there, the defaults of 44100 Hz and 1 channel apply.
    auto described = track(moov(soundTrack(shortEntry, tables)), 4096, 1000, mp3Header);
    EXPECT_EQ(described.kind, MovieAudioKind::mpeg(3));
    EXPECT_EQ(described.name, "MPEG-1 Layer III");
    EXPECT_EQ(described.sampleRate, 44100);
    EXPECT_EQ(described.channels, 2);

    described = track(moov(soundTrack(shortEntry, tables)), 4096, 1000, Bytes(16, 0));
    EXPECT_EQ(described.kind, MovieAudioKind::mpeg(3));
    EXPECT_EQ(described.sampleRate, 44100) << "unknown rate defaults";
    EXPECT_EQ(described.channels, 1) << "unknown channels default";
}

// The esds sits inside a wave atom and must be found in sound description versions 0, 1 and 2
// alike. The cookie is the esds body after its 12-byte full-atom header: 4 bytes of size, 4 of
// type and 4 of version and flags.
TEST_F(MovieAudioInspectionTest, AacDescriptorInEverySoundDescriptionVersion) {
    const Bytes tables = join({stszCommon(300, 2), stsc({{1, 2}}), stco({1000})});
    const Bytes descriptor = esds(0x40, {0x2B, 0x92, 0x08, 0x00});
    for (std::uint16_t version : {0, 1, 2}) {
        const Bytes entry = soundEntry("mp4a", 2, 24000,
                                       atom("wave", join({atom("frma", code("mp4a")), descriptor})), version);
        const auto described = track(moov(soundTrack(entry, tables)));
        EXPECT_EQ(described.kind, MovieAudioKind::aac()) << version;
        EXPECT_EQ(described.name, "AAC");
        EXPECT_EQ(described.aacFramesPerPacket, 2048) << "SBR configuration";
        EXPECT_EQ(described.aacCookie, Bytes(descriptor.begin() + 12, descriptor.end())) << "the esds body";
    }
}

TEST_F(MovieAudioInspectionTest, EditListLeadIn) {
    const Bytes tables = join({stszCommon(300, 2), stsc({{1, 2}}), stco({1000})});
    const Bytes entry = soundEntry("mp4a", 2, 48000, esds(0x40, {0x11, 0x90}));
    struct Case {
        const char* name;
        Bytes edts;
        double start;
        std::int64_t skip;
    };
    // An empty edit (media time −1) at the start sets startSeconds from its duration: 600 gives
    // 1.0 s and 300 gives 0.5 s, so these movies count 600 units per second. The media time of the
    // next edit becomes skipFrames. A media edit first, no entries, an absurd media time or no
    // edit list at all gives no lead-in.
    const Case cases[] = {
        {"empty edit then media edit", elst({{600, -1}, {6000, 2112}}), 1.0, 2112},
        {"media edit first", elst({{6000, 0}, {600, -1}}), 0, 0},
        {"version 1", elst({{300, -1}, {6000, 1024}}, 1), 0.5, 1024},
        {"no entries", elst({}), 0, 0},
        {"absurd media time", elst({{0, 0x7FFFFFFFFFFFFFFF}}, 1), 0, 0},
        {"no edit list", {}, 0, 0},
    };
    for (const auto& c : cases) {
        const auto described = track(moov(soundTrack(entry, tables, c.edts)));
        EXPECT_DOUBLE_EQ(described.startSeconds, c.start) << c.name;
        EXPECT_EQ(described.skipFrames, c.skip) << c.name;
    }
    // The skip converts media time to frames at the track's rate.
    const auto halfRate = track(moov(soundTrack(entry, tables, elst({{0, 2112}}), 96000)));
    EXPECT_EQ(halfRate.skipFrames, 1056);
}

} // namespace
} // namespace quillmark
