/*
 * Tests the pure text and decision helpers of a bulk upscale run. bulkUpscaleSummary picks one
 * closing line from a run's tally, the status showing at the end and the banner. The line helpers
 * format progress counts, and BulkUpscaleChoice maps each upscale kind to its title and says
 * whether a still still needs a file written.
 */
#include <gtest/gtest.h>

#include "app/actions/BulkUpscaleRun.h"

namespace quillmark {
namespace {

// A nullopt expectation means the summary leaves the line already on screen alone.
TEST(BulkUpscaleSummary, ReadsTheFirstRuleThatApplies) {
    struct Case {
        const char* name;
        BulkUpscaleTally tally;
        std::string status;
        std::string banner;
        std::optional<std::string> expected;
    };
    // blocked and stopped default to false, so most cases read as plain finished runs; a fault has
    // to be set on the result.
    const auto tally = [](std::string title, std::size_t skipped, std::size_t written,
                          std::vector<std::string> failures, bool blocked = false, bool stopped = false) {
        BulkUpscaleTally made;
        made.title = std::move(title);
        made.skippedAtStart = skipped;
        made.written = written;
        made.failures = std::move(failures);
        made.blocked = blocked;
        made.stopped = stopped;
        return made;
    };
    // Cases follow precedence. A fault beats a stop, a stop beats failures, and failures beat the
    // plain count. Several failures give the first text, then the total count (3), then the skips
    // phrased as "already had" the title. A blocked run with nothing written uses the banner only
    // when the status still shows the run's own "title · n of m" line and the banner is not empty.
    const Case cases[] = {
        {"all written", tally("Studio 2×", 0, 12, {}), "", "", "Studio 2× finished. 12 written."},
        {"some there before", tally("Print 2×", 3, 9, {}), "", "",
         "Print 2× finished. 9 written, 3 already on this computer."},
        {"one failure alone", tally("Fast 2×", 0, 4, {"The master is gone."}), "", "", "The master is gone."},
        {"failures and skips",
         tally("Creative upscale", 2, 1, {"Creative upscale could not finish 00:41.200.", "b", "c"}), "", "",
         "Creative upscale could not finish 00:41.200. 3 stills could not finish. 2 already had Creative "
         "upscale."},
        {"stopped wins over failures", tally("Fast 2×", 0, 2, {"x"}, false, true), "", "",
         "Upscale stopped. Stills already written stay."},
        {"a fault ends it over failures and a block",
         [&] {
             // Blocked and with a failure, yet the fault text is the whole summary.
             BulkUpscaleTally faulted = tally("Creative upscale", 0, 1, {"x"}, true);
             faulted.fault = "The cache disk went away.";
             return faulted;
         }(),
         "Creative upscale \u00b7 2 of 4", "y", "The cache disk went away."},
        {"declined, own line showing", tally("Creative upscale", 0, 0, {}, true),
         "Creative upscale \u00b7 2 of 4", "Confirm the Rescue disclosure before uploading this still.",
         "Confirm the Rescue disclosure before uploading this still."},
        {"declined, the Rescue's line stays", tally("Creative upscale", 0, 0, {}, true),
         "Add your OpenAI key in Settings to rescue this still.", "x", std::nullopt},
        {"declined, no banner", tally("Creative upscale", 0, 0, {}, true), "Creative upscale \u00b7 1 of 4",
         "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bulkUpscaleSummary(c.tally, c.status, c.banner), c.expected) << c.name;
}

TEST(BulkUpscaleSummary, LinesOfARun) {
    // With 3 skipped at start, the first line reports the skip instead of a count; the progress
    // line takes a zero-based index, so 0 of 7 reads "1 of 7".
    EXPECT_EQ(bulkUpscaleStartLine("Fast 2×", 7, 0), "Fast 2× \u00b7 1 of 7");
    EXPECT_EQ(bulkUpscaleStartLine("Fast 2×", 7, 3), "Fast 2× \u00b7 skipping 3 already done");
    EXPECT_EQ(bulkUpscaleProgressLine("Print 2×", 0, 7), "Print 2× \u00b7 1 of 7");
    EXPECT_EQ(everyStillHasMessage("Original"), "Every still already has Original.");
    CandidateFrame still;
    // 83.456 s reads as 01:23.456, minutes, seconds and milliseconds.
    still.timestamp = 83.456;
    EXPECT_EQ(creativeUnfinishedLine("Creative upscale", still),
              "Creative upscale could not finish 01:23.456.");
}

TEST(BulkUpscaleChoice, TitlesAndWhatNeedsWriting) {
    EXPECT_EQ(BulkUpscaleChoice::local(StillUpscale::original).title(), "Original");
    EXPECT_EQ(BulkUpscaleChoice::local(StillUpscale::lanczos).title(), "Fast 2×");
    EXPECT_EQ(BulkUpscaleChoice::local(StillUpscale::metalFX).title(), "Studio 2×");
    EXPECT_EQ(BulkUpscaleChoice::local(StillUpscale::realESRGAN).title(), "Print 2×");
    EXPECT_EQ(BulkUpscaleChoice::creative().title(), "Creative upscale");

    CandidateFrame still;
    still.id = Uuid::random();
    // Named by the random id so it is unique per run; it is never created.
    const auto cache = std::filesystem::temp_directory_path() / ("qm-bulk-" + still.id.toString());
    // Original never needs writing, Fast 2× needs it with an empty cache, and creative needs it
    // until rescuedPath names something that exists: gone.jpg does not, the temp directory does.
    EXPECT_FALSE(BulkUpscaleChoice::local(StillUpscale::original).stillNeedsWrite(still, 320, 180, cache, 1));
    EXPECT_TRUE(BulkUpscaleChoice::local(StillUpscale::lanczos).stillNeedsWrite(still, 320, 180, cache, 1));
    EXPECT_TRUE(BulkUpscaleChoice::creative().stillNeedsWrite(still, 320, 180, cache, 1));
    still.rescuedPath = (cache / "gone.jpg").string();
    EXPECT_TRUE(BulkUpscaleChoice::creative().stillNeedsWrite(still, 320, 180, cache, 1));
    still.rescuedPath = std::filesystem::temp_directory_path().string();
    EXPECT_FALSE(BulkUpscaleChoice::creative().stillNeedsWrite(still, 320, 180, cache, 1));
}

} // namespace
} // namespace quillmark
