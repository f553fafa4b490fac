/*
 * Tests UniqueFd, which owns one POSIX file descriptor, closes it on destruction, reset or
 * move-assignment, and hands ownership on when moved. Pipes supply real descriptors, and fcntl
 * checks directly whether each one is still open.
 */
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/foundation/UniqueFd.h"

namespace quillmark {
namespace {

bool isOpenDescriptor(int fd) {
    // F_GETFD fails with EBADF only for a descriptor that is not open; any other failure is still
    // counted as open.
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// Both ends of a new pipe.
std::pair<int, int> pipeEnds() {
    int ends[2];
    // O_CLOEXEC keeps the test's descriptors from passing into any child process.
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    return {ends[0], ends[1]};
}

TEST(UniqueFd, ClosesWhatItHoldsExactlyOnceWhereverItMoves) {
    const auto [readEnd, writeEnd] = pipeEnds();
    {
        UniqueFd first(readEnd);
        UniqueFd second(std::move(first));
        EXPECT_FALSE(first.isOpen());
        EXPECT_EQ(second.get(), readEnd);
        UniqueFd third;
        third = std::move(second);
        EXPECT_EQ(third.get(), readEnd);
        EXPECT_TRUE(isOpenDescriptor(readEnd));
    }
    // Leaving the scope closed readEnd even though it moved through three holders; the moved-from
    // holders report nothing held.
    EXPECT_FALSE(isOpenDescriptor(readEnd));

    // Taking another descriptor closes the one held; moving onto a holder too.
    const auto [otherRead, otherWrite] = pipeEnds();
    UniqueFd held(writeEnd);
    held.reset(otherRead);
    EXPECT_FALSE(isOpenDescriptor(writeEnd));
    held = UniqueFd(otherWrite);
    // Move-assigning a new holder closes otherRead, which was held until then.
    EXPECT_FALSE(isOpenDescriptor(otherRead));
    EXPECT_EQ(held.get(), otherWrite);
}

TEST(UniqueFd, ReleaseHandsOverAndCloseReportsItsResult) {
    const auto [readEnd, writeEnd] = pipeEnds();
    {
        UniqueFd released(readEnd);
        EXPECT_EQ(released.release(), readEnd);
        EXPECT_EQ(released.get(), -1);
    }
    // release leaves the descriptor open, so the test closes it itself.
    EXPECT_TRUE(isOpenDescriptor(readEnd));
    ::close(readEnd);

    UniqueFd written(writeEnd);
    EXPECT_EQ(written.close(), 0);
    EXPECT_FALSE(written.isOpen());
    EXPECT_FALSE(isOpenDescriptor(writeEnd));
    // A second close with nothing held returns 0 rather than an error.
    EXPECT_EQ(written.close(), 0); // nothing held: nothing to close
    EXPECT_EQ(UniqueFd(-1).get(), -1);
}

} // namespace
} // namespace quillmark
