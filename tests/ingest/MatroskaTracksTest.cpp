/*
 * Feeds TrackEntry elements straight to MatroskaReader::parseTracks and checks the table it
 * returns, keyed by track number. Entries with no number or with number 0 are dropped, and a later
 * entry with the same number replaces the earlier one. Audio default durations fall back to 1024
 * frames at the sampling rate. The NAL length size is read from CodecPrivate only when the codec
 * ID comes first. Codec ID text stops at padding and turns invalid bytes into replacement
 * characters.
 */
#include <gtest/gtest.h>

#include "ingest/MatroskaReader.h"
#include "support/EbmlBuilder.h"

namespace quillmark {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = MatroskaTrack::Kind;
using namespace test::ebml;

// Joins the entries into one Tracks payload, in order, so later entries are parsed after earlier
// ones.
MatroskaReader::TrackTable parse(std::initializer_list<Bytes> entries) {
    Bytes payload;
    for (const auto& entry : entries)
        payload.insert(payload.end(), entry.begin(), entry.end());
    return MatroskaReader::parseTracks(payload);
}

Bytes entry(std::initializer_list<Bytes> children) {
    return element(trackEntryID, join(children));
}

// The first entry has no number and the second has number 0, so only tracks 1 and 3 remain. The
// VP8 entry for track 1 is replaced whole by the VP9 one.
TEST(MatroskaTracksTest, EntriesNeedANumberAndLaterOnesReplaceEarlierOnes) {
    const auto table = parse(
        {entry({uintElement(trackTypeID, 1)}),
         entry({uintElement(trackNumberID, 0), uintElement(trackTypeID, 1)}),
         entry({uintElement(trackNumberID, 1), stringElement(codecIDID, "V_VP8")}),
         entry({uintElement(trackNumberID, 1), uintElement(trackTypeID, 1), stringElement(codecIDID, "V_VP9"),
                element(videoID, join({uintElement(pixelWidthID, 1920), uintElement(pixelHeightID, 1080)}))}),
         entry({uintElement(trackNumberID, 3), uintElement(trackTypeID, 17)})});
    ASSERT_EQ(table.size(), 2u);
    MatroskaTrack video;
    video.number = 1;
    video.kind = Kind::video;
    video.codecID = "V_VP9";
    video.width = 1920;
    video.height = 1080;
    EXPECT_EQ(table.at(1), video);
    // The unknown type 17 becomes other and gets a default duration of 1/24 s.
    EXPECT_EQ(table.at(3).kind, Kind::other);
    EXPECT_DOUBLE_EQ(table.at(3).defaultDuration, 1.0 / 24);
}

TEST(MatroskaTracksTest, AudioRatesAndDefaultDurations) {
    struct Case {
        Bytes rate;
        Bytes duration;
        double sampleRate;
        double defaultDuration;
    };
    // Rates are read from 4-byte and 8-byte floats alike. A 2-byte rate element is not read,
    // leaving rate 0 and a default duration of 1024.0. A DefaultDuration of 20000000 ns becomes
    // 0.02 s, while 0 is ignored in favour of 1024/48000.
    const Case cases[] = {
        {float32Element(samplingFrequencyID, 48000.0f), {}, 48000, 1024.0 / 48000},
        {floatElement(samplingFrequencyID, 44100.0), {}, 44100, 1024.0 / 44100},
        {element(samplingFrequencyID, Bytes{0xAC, 0x44}), {}, 0, 1024.0},
        {floatElement(samplingFrequencyID, 48000.0), uintElement(defaultDurationID, 20000000), 48000, 0.02},
        {floatElement(samplingFrequencyID, 48000.0), uintElement(defaultDurationID, 0), 48000,
         1024.0 / 48000},
    };
    for (const auto& c : cases) {
        const auto table =
            parse({entry({uintElement(trackNumberID, 2), uintElement(trackTypeID, 2),
                          element(audioID, join({c.rate, uintElement(channelsID, 6)})), c.duration})});
        const auto& track = table.at(2);
        EXPECT_EQ(track.kind, Kind::audio);
        EXPECT_EQ(track.sampleRate, c.sampleRate);
        EXPECT_DOUBLE_EQ(track.defaultDuration, c.defaultDuration);
        EXPECT_EQ(track.channels, 6);
    }
}

TEST(MatroskaTracksTest, NalLengthSizeComesFromARecordAfterTheCodecID) {
    // The fifth byte, 0xFD, has low two bits 1, so the length size is 1 + 1 = 2.
    const Bytes avcC{0x01, 0x64, 0x00, 0x1F, 0xFD, 0xE1, 0x00, 0x00};
    Bytes hvcC(23, 0);
    hvcC[0] = 1;
    hvcC[21] = 0xF0; // length size 1
    struct Case {
        Bytes children;
        int lengthSize;
    };
    // lengthSize stays at 4 when CodecPrivate comes before CodecID, when the record is too short
    // for its codec's layout (the 8-byte record under HEVC), or when the codec is not H.264 or
    // HEVC.
    const Case cases[] = {
        {join({stringElement(codecIDID, "V_MPEG4/ISO/AVC"), element(codecPrivateID, avcC)}), 2},
        {join({element(codecPrivateID, avcC), stringElement(codecIDID, "V_MPEG4/ISO/AVC")}), 4},
        {join({stringElement(codecIDID, "V_MPEGH/ISO/HEVC"), element(codecPrivateID, hvcC)}), 1},
        {join({stringElement(codecIDID, "V_MPEGH/ISO/HEVC"), element(codecPrivateID, avcC)}), 4},
        {join({stringElement(codecIDID, "V_VP9"), element(codecPrivateID, avcC)}), 4},
    };
    for (const auto& c : cases) {
        const auto table =
            parse({entry({uintElement(trackNumberID, 1), uintElement(trackTypeID, 1), c.children})});
        EXPECT_EQ(table.at(1).lengthSize, c.lengthSize);
    }
}

// The text stops at the first zero byte, so "V_VP9" still maps to vp9. The invalid byte 0xFF
// becomes U+FFFD, whose UTF-8 form is EF BF BD.
TEST(MatroskaTracksTest, CodecIDTextEndsAtItsPadding) {
    const auto table =
        parse({entry({uintElement(trackNumberID, 1), element(codecIDID, Bytes{'V', '_', 'V', 'P', '9', 0})}),
               entry({uintElement(trackNumberID, 2), element(codecIDID, Bytes{'A', 0xFF, 'B'})})});
    EXPECT_EQ(table.at(1).codecID, "V_VP9");
    EXPECT_EQ(masterCodecForCodecID(table.at(1).codecID), MasterCodec::vp9);
    EXPECT_EQ(table.at(2).codecID, "A\xEF\xBF\xBD"
                                   "B");
}

// The third entry is one byte short of its declared size, so only it is lost and tracks 1 and 2
// stay.
TEST(MatroskaTracksTest, ABrokenEntryLosesOnlyWhatFollows) {
    Bytes third = entry({uintElement(trackNumberID, 3)});
    third.pop_back();
    const auto table =
        parse({entry({uintElement(trackNumberID, 1)}), entry({uintElement(trackNumberID, 2)}), third});
    EXPECT_EQ(table.size(), 2u);
}

} // namespace
} // namespace quillmark
