#include <cstddef>

#include <gtest/gtest.h>

#include "export/pack/PackStillPreparation.h"

namespace quillmark::MediaExporter {
namespace {

constexpr std::size_t MB = 1024 * 1024;

TEST(PackStillBudget, StillsAheadFitTheBudget) {
    struct Case {
        std::size_t stillBytes;
        std::size_t workers;
        std::size_t ahead;
    };
    const Case cases[] = {
        {0, 8, 8},         // nothing known: one per worker
        {0, 0, 1},         // never none
        {16 * MB, 8, 16},  // a 1080p still: two per worker
        {66 * MB, 8, 15},  // a 4K still: the budget, not the workers, decides
        {330 * MB, 8, 3},  // a 4K still upscaled twice over
        {2000 * MB, 8, 1}, // larger than the whole budget: one at a time
    };
    for (const Case& c : cases)
        EXPECT_EQ(preparedStillsAhead(c.stillBytes, c.workers), c.ahead)
            << c.stillBytes / MB << " MB on " << c.workers << " workers";
}

TEST(PackStillBudget, WorkingBytesGrowWithTheMasterAndTheUpscale) {
    EXPECT_EQ(stillWorkingBytes(0, 1080, false), 0u); // size unknown
    EXPECT_EQ(stillWorkingBytes(1920, 1080, false), 2 * 4 * 1920 * 1080u);
    EXPECT_EQ(stillWorkingBytes(3840, 2160, true), 10 * 4 * 3840 * 2160u);
}

} // namespace
} // namespace quillmark::MediaExporter
