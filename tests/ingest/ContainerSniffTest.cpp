/*
 * Tests sniffContainer, which walks raw bytes for Matroska facts and returns a ContainerSniff:
 * whether the data is Matroska, the first CodecID, the duration in seconds and a last flag. When
 * no CodecID element can be read, plain-text marks in the bytes stand in for it. Each case is
 * built with the EbmlBuilder helpers and compared against a whole ContainerSniff. A file test
 * checks that sniffFirstMebibyte looks only at the first sniffByteCount bytes and returns the
 * default value for a missing file.
 */
#include <gtest/gtest.h>

#include "ingest/ContainerSniff.h"
#include "ingest/IngestFiles.h"
#include "support/EbmlBuilder.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace test::ebml;

// A TrackEntry holding only a TrackType (1 for video, 2 for audio in these cases) and a CodecID.
Bytes trackEntry(std::uint64_t type, std::string_view codec) {
    return element(trackEntryID, join({uintElement(trackTypeID, type), stringElement(codecIDID, codec)}));
}

TEST(ContainerSniffTest, WalksHeaderInfoAndTracks) {
    const Bytes webm =
        join({ebmlHeader("webm"),
              element(segmentID,
                      join({element(infoID, join({uintElement(timecodeScaleID, 1000000),
                                                  floatElement(durationID, 12000.0)})),
                            element(tracksID, join({trackEntry(2, "A_OPUS"), trackEntry(1, "V_VP9")}))}))});
    // The audio entry comes before the video one, and its codec is still the one reported.
    // Duration is 12000 ticks at a scale of 1,000,000 ns per tick, which is 12 s.
    EXPECT_EQ(sniffContainer(webm), (ContainerSniff{true, "A_OPUS", 12.0, false}))
        << "the first CodecID wins";
}

TEST(ContainerSniffTest, Facts) {
    struct Case {
        const char* name;
        Bytes bytes;
        ContainerSniff expected;
    };
    // Default scale with a 4-byte float: 2500 ticks × 1 ms is 2.5 s. The 3-byte duration on the
    // next line is neither integer nor float width, so it is ignored and the result is 0.
    const Bytes infoFloat = element(infoID, float32Element(durationID, 2500.0f));
    const Bytes info3 = element(infoID, element(durationID, Bytes{1, 2, 3}));
    // 3000 ticks × 500,000 ns is 1.5 s. No EBML header comes first, so the first field stays
    // false.
    const Bytes scaled =
        element(infoID, join({uintElement(timecodeScaleID, 500000), floatElement(durationID, 3000)}));
    // A duration that is not finite is reported as 0, not passed through.
    const Bytes infinite = element(infoID, floatElement(durationID, std::numeric_limits<double>::infinity()));
    // Eight nested Segments hold a CodecID at depth 8, which is not read.
    Bytes deep = element(codecIDID, text("V_AV1x"));
    for (int i = 0; i < 8; ++i)
        deep = element(segmentID, deep);
    // Seven Segments put the CodecID at the eighth level, the deepest one still read as an
    // element.
    Bytes deepest = element(codecIDID, text("V_AV1x"));
    for (int i = 0; i < 7; ++i)
        deepest = element(segmentID, deepest);
    // Without a header, plain text decides the result. "matroska" sets the first field and "av01"
    // the last. A Cluster ends the walk, so a Tracks element after it is never read.
    const std::vector<Case> list = {
        {"no CodecID element: marks in order", text("..V_AV1..V_VP8.."), {false, "V_VP8", 0, false}},
        {"the word in a tag", join({text("title matroska"), text("av01")}), {true, "", 0, true}},
        {"four-byte duration", join({ebmlHeader(), element(segmentID, infoFloat)}), {true, "", 2.5, false}},
        {"three-byte duration", join({ebmlHeader(), element(segmentID, info3)}), {true, "", 0, false}},
        {"scale and duration", element(segmentID, scaled), {false, "", 1.5, false}},
        {"infinite duration", element(segmentID, infinite), {false, "", 0, false}},
        {"unknown-size Segment",
         join({id(segmentID), unknownSize(), element(tracksID, trackEntry(1, "V_VP8"))}),
         {false, "V_VP8", 0, false}},
        {"nothing after a Cluster",
         join({id(segmentID), unknownSize(), element(clusterID, Bytes(4, 0)),
               element(tracksID, trackEntry(1, "X"))}),
         {false, "", 0, false}},
        {"eighth level", deepest, {false, "V_AV1x", 0, false}},
        {"deeper than eight levels", deep, {false, "V_AV1", 0, false}},
        {"empty", {}, {}},
    };
    for (const auto& c : list)
        EXPECT_EQ(sniffContainer(c.bytes), c.expected) << c.name;
}

TEST(ContainerSniffTest, ReadsOnlyTheFirstMebibyteOfAFile) {
    test::TempDir dir;
    // V_VP9 sits just past the sniff window, so only the header counts and no codec is found.
    Bytes bytes = join({ebmlHeader("webm"), Bytes(sniffByteCount, 0), text("V_VP9")});
    const auto path = test::writeBytes(dir.path() / "long.webm", bytes);
    EXPECT_EQ(sniffFirstMebibyte(path), (ContainerSniff{true, "", 0, false}));
    EXPECT_EQ(sniffFirstMebibyte(dir.path() / "missing.webm"), ContainerSniff{});
}

} // namespace
} // namespace quillmark
