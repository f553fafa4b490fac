/*
 * Checks the text parser that turns Demucs progress lines into readings, and the status snapshot
 * that folds those readings into a progress key and a one-line status message. Parser tests build
 * the expected readings with the three small helpers below. Snapshot tests apply signals one after
 * another to the same snapshot, so each step depends on the fields the step before left behind.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/audio/StemProgressParser.h"
#include "analysis/audio/StemSplitStatus.h"

namespace quillmark {
namespace {

using DemucsProgressParser::Reading;
using StemSplitStatus::Snapshot;

// Builds the reading expected from a line that shows a media-time pair, with an optional percent
// share.
Reading media(std::optional<double> fraction, double current, double total) {
    Reading r;
    r.fraction = fraction;
    r.mediaCurrent = current;
    r.mediaTotal = total;
    return r;
}
// Builds the reading expected from a line that shows a byte pair, with no media times set.
Reading bytes(std::optional<double> fraction, std::int64_t done, std::int64_t total) {
    Reading r;
    r.fraction = fraction;
    r.bytesDone = done;
    r.bytesTotal = total;
    return r;
}
// Builds the reading expected from a line that carries only a percent.
Reading share(double fraction) {
    Reading r;
    r.fraction = fraction;
    return r;
}

// Covers each line form: a bar with percent and seconds, byte pairs with decimal suffixes,
// percents capped at 1.0, and lines that yield no reading; "3/0" alone gives nothing, but a
// percent on the same line still counts.
TEST(StemProgressParserTest, LinesGiveFractionsBytesAndMediaTimes) {
    struct Case {
        const char* line;
        std::optional<Reading> expected;
    };
    const Case cases[] = {
        {" 45%|█████     | 58.5/128.7 [00:10<00:12, 5.2seconds/s]", media(0.45, 58.5, 128.7)},
        {"12.3M/80.2M", bytes(std::nullopt, 12300000, 80200000)},
        {"512k / 2G", bytes(std::nullopt, 512000, 2000000000)},
        {"3 / 7K", bytes(std::nullopt, 3, 7000)}, // a letter on one side makes both byte counts
        {"100%", share(1.0)},
        {"250.5% done", share(1.0)},
        {"3/0", std::nullopt},
        {"3/0 at 12%", share(0.12)},
        {"Separating track mix.wav", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DemucsProgressParser::parse(c.line), c.expected) << c.line;
}

// An empty optional group still yields an empty string, so the two captures stay aligned. A bad
// pattern or no match gives nothing, and an unknown unit letter leaves the count unscaled.
TEST(StemProgressParserTest, HelpersCaptureGroupsAndScaleUnits) {
    EXPECT_EQ(DemucsProgressParser::captures("(a)(b)?c", "xacx"), (std::vector<std::string>{"a", ""}));
    EXPECT_FALSE(DemucsProgressParser::captures("(", "x"));
    EXPECT_FALSE(DemucsProgressParser::captures("z", "x"));
    EXPECT_EQ(DemucsProgressParser::byteCount(1.5, "k"), 1500);
    EXPECT_EQ(DemucsProgressParser::byteCount(2, "x"), 2);
    EXPECT_FALSE(DemucsProgressParser::byteCount(1e12, "G")); // beyond 64 bits
}

// 5000 of 2000000 bytes gives 5000 / 2000000 = 0.0025 as the fraction.
TEST(StemSplitStatusTest, SignalsFoldIntoTheSnapshot) {
    Snapshot snapshot;
    EXPECT_EQ(snapshot.progressKey(), "-#-#-");
    snapshot.apply(StemSplitBytes{5000, 2000000});
    EXPECT_DOUBLE_EQ(*snapshot.fraction, 0.0025);
    EXPECT_EQ(StemSplitStatus::message(snapshot), "Splitting stems · 5000 B / 2 MB · 00:00");

    // Media time past its total caps the fraction at 1.0 and clears the byte fields.
    snapshot.apply(StemSplitMediaTime{150, 100});
    EXPECT_EQ(snapshot.fraction, 1.0);
    EXPECT_FALSE(snapshot.bytesDone);
    snapshot.apply(StemSplitMediaTime{5, 0}); // no total: the fraction stays
    EXPECT_EQ(snapshot.fraction, 1.0);

    // A byte signal with zero total clears both the fraction and the media fields, so the message
    // falls back to "Still working".
    snapshot.apply(StemSplitBytes{10, 0});
    EXPECT_FALSE(snapshot.fraction);
    EXPECT_FALSE(snapshot.mediaCurrent);
    EXPECT_EQ(StemSplitStatus::message(snapshot), "Splitting stems · Still working · 00:00");

    // A NaN fraction is stored as 0 rather than NaN.
    snapshot.apply(StemSplitFraction{std::nan("")});
    EXPECT_EQ(snapshot.fraction, 0.0);
    // A preparing signal clears the fraction and adds its device label to the message; 75 s of
    // elapsed time shows as 01:15.
    snapshot.apply(StemSplitPreparing{"CPU"});
    EXPECT_FALSE(snapshot.fraction);
    snapshot.elapsed = 75;
    EXPECT_EQ(StemSplitStatus::message(snapshot), "Splitting stems · Still working · CPU · 01:15");
}

// Media seconds 61.7 and percent 12.3 are truncated to 61 and 12. The byte count 450000 maps to 2,
// so the key changes only in coarse byte steps.
TEST(StemSplitStatusTest, ProgressKeyMovesWithBytesSecondsAndPercent) {
    Snapshot snapshot;
    snapshot.bytesDone = 450000;
    snapshot.mediaCurrent = 61.7;
    snapshot.fraction = 0.123;
    EXPECT_EQ(snapshot.progressKey(), "2#61#12");
}

TEST(StemSplitStatusTest, StatusLinePrefersStuckThenBytesThenMediaThenPercent) {
    Snapshot snapshot;
    snapshot.elapsed = 75;
    snapshot.sinceAdvance = 59;
    snapshot.fraction = 0.456;
    EXPECT_EQ(StemSplitStatus::message(snapshot), "Splitting stems · 46% · 01:15");
    snapshot.mediaCurrent = 58.5;
    snapshot.mediaTotal = 128.7;
    EXPECT_EQ(StemSplitStatus::message(snapshot), "Splitting stems · 00:59 / 02:09 · 01:15");
    snapshot.bytesDone = 12300000;
    snapshot.bytesTotal = 80200000;
    EXPECT_EQ(StemSplitStatus::message(snapshot), "Splitting stems · 12 MB / 80 MB · 01:15");
    snapshot.sinceAdvance = 61;
    EXPECT_EQ(StemSplitStatus::message(snapshot),
              "Splitting stems looks stuck · 01:15 · Skip to continue the pack.");
}

// Negatives clamp to 0 B, and counts below 10000 stay in bytes. KB and MB are whole numbers, so
// 999499 rounds to 999 KB, while GB keeps one decimal.
TEST(StemSplitStatusTest, ByteTextUsesDecimalUnits) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {-5, "0 B"},
        {0, "0 B"},
        {9999, "9999 B"},
        {10000, "10 KB"},
        {999499, "999 KB"},
        {1000000, "1 MB"},
        {80200000, "80 MB"},
        {1000000000, "1.0 GB"},
        {2250000000, "2.2 GB"}, // halves of the last digit follow the binary value
    };
    for (const auto& [count, text] : cases)
        EXPECT_EQ(StemSplitStatus::byteText(count), text) << count;
}

// An empty reason drops the trailing detail from the message. Equality compares the kind and the
// reason but ignores the second argument, the captured output.
TEST(VocalStemSplitterErrorTest, MessagesAndEquality) {
    using E = VocalStemSplitterError;
    EXPECT_STREQ(E::processDied("").what(), "Stem split stopped because Demucs quit.");
    EXPECT_STREQ(E::processDied("CUDA out of memory").what(),
                 "Stem split stopped because Demucs quit. CUDA out of memory");
    EXPECT_STREQ(E::noAudio().what(), "This file has no audio to split.");
    EXPECT_STREQ(E::cannotWrite().what(), "Quillmark could not write vocal and instrumental stems.");
    EXPECT_STREQ(E::notSeparated().what(), "Stem split did not isolate vocals from the instrumental.");
    EXPECT_STREQ(E::missingTool().what(), "Demucs is not installed, so stems cannot be split.");
    EXPECT_STREQ(E::missingModel().what(), "The Demucs model is missing, so stems cannot be split.");
    EXPECT_EQ(E::processDied("a", "output one"), E::processDied("a", "output two"));
    EXPECT_FALSE(E::processDied("a") == E::processDied("b"));
    EXPECT_FALSE(E::noAudio() == E::cannotWrite());
}

} // namespace
} // namespace quillmark
