/*
 * Checks ComposerQueue's handoff between threads. Push waits while the queue is at its bound. Pop
 * yields items in push order until finish drains the queue. Close wakes a waiting pusher and makes
 * its push and later pushes fail, and pop then returns nothing, even for items pushed earlier.
 */
#include "social/ComposerQueue.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace quillmark::SocialComposer {
namespace {

TEST(ComposerQueue, HandsOverInOrderWithinItsBoundAndDrainsOnFinish) {
    ComposerQueue<int> queue(2);
    std::vector<int> taken;
    // With a bound of 2 and 50 items, the pushing loop must wait on this taker many times, so
    // order is checked across blocking handoffs.
    std::jthread taker([&] {
        while (auto item = queue.pop())
            taken.push_back(*item);
    });
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(queue.push(i));
    queue.finish();
    taker.join();
    ASSERT_EQ(taken.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(taken[static_cast<std::size_t>(i)], i);
}

TEST(ComposerQueue, ClosingWakesAWaitingGiverAndDropsWhatIsLeft) {
    ComposerQueue<int> queue(1);
    ASSERT_TRUE(queue.push(1));
    bool pushed = true;
    std::jthread giver([&] { pushed = queue.push(2); }); // waits: the queue is full
    queue.close();
    giver.join();
    EXPECT_FALSE(pushed);
    EXPECT_FALSE(queue.pop()) << "the item given before closing is dropped";
    EXPECT_FALSE(queue.push(3));
}

} // namespace
} // namespace quillmark::SocialComposer
