#include "platform/foundation/ParallelFor.h"

#include <atomic>
#include <vector>

#include <gtest/gtest.h>

namespace quillmark {
namespace {

// Every index of the loop is visited exactly once, whatever the ranges the
// pool cuts, and the call returns only after the last one.
TEST(ParallelFor, VisitsEveryIndexOnceBeforeReturning) {
    struct Case {
        int begin, end;
    };
    for (const Case& c : {Case{0, 1}, Case{0, 1000}, Case{-7, 13}, Case{5, 6}}) {
        SCOPED_TRACE(testing::Message() << c.begin << "..<" << c.end);
        std::vector<std::atomic<int>> visits(static_cast<std::size_t>(c.end - c.begin));
        parallelFor(c.begin, c.end, [&](int first, int last) {
            EXPECT_LE(c.begin, first);
            EXPECT_LT(first, last);
            EXPECT_LE(last, c.end);
            for (int i = first; i < last; ++i)
                ++visits[static_cast<std::size_t>(i - c.begin)];
        });
        for (std::size_t i = 0; i < visits.size(); ++i)
            EXPECT_EQ(visits[i].load(), 1) << "index " << c.begin + static_cast<int>(i);
    }
}

TEST(ParallelFor, AnEmptyOrReversedRangeCallsNothing) {
    int calls = 0;
    parallelFor(3, 3, [&](int, int) { ++calls; });
    parallelFor(4, 2, [&](int, int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// A loop inside a loop body finishes instead of waiting on the pool its
// caller occupies.
TEST(ParallelFor, NestedLoopsCoverTheirWholeRange) {
    constexpr int outer = 16;
    constexpr int inner = 64;
    std::atomic<int> total{0};
    parallelFor(0, outer, [&](int first, int last) {
        for (int i = first; i < last; ++i)
            parallelFor(0, inner, [&](int from, int to) { total += to - from; });
    });
    EXPECT_EQ(total.load(), outer * inner);
}

} // namespace
} // namespace quillmark
