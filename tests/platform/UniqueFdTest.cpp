/*
 * Checks with real pipes that a descriptor's owner closes it once, passes it on when moved or
 * released, and reports errors from closing.
 */
#include "platform/UniqueFd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using platform::UniqueFd;

namespace {

// Reading the descriptor flags changes nothing and fails on a closed number.
bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// Both ends of a fresh pipe, each owned.
struct Pipe {
    UniqueFd read;
    UniqueFd write;
    Pipe()
    {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        read.reset(ends[0]);
        write.reset(ends[1]);
    }
};

TEST(UniqueFdTest, ClosesWhatItHoldsOnceWhenDestroyedResetOrAssignedOver)
{
    Pipe pipe;
    // Remembered as plain numbers, because the owners forget them once moved from or reset.
    const int readEnd = pipe.read.get();
    const int writeEnd = pipe.write.get();
    {
        UniqueFd moved(std::move(pipe.read));
        EXPECT_FALSE(pipe.read.isValid());
        EXPECT_EQ(moved.get(), readEnd);
        EXPECT_TRUE(isOpen(readEnd));
    }
    EXPECT_FALSE(isOpen(readEnd));

    // The kernel hands out the lowest free number, so this pipe may reuse readEnd; the check that
    // it was closed has to come before.
    Pipe other;
    const int otherRead = other.read.get();
    pipe.write = std::move(other.read);
    EXPECT_FALSE(isOpen(writeEnd));
    EXPECT_EQ(pipe.write.get(), otherRead);

    pipe.write.reset(pipe.write.get());
    EXPECT_TRUE(isOpen(otherRead)) << "resetting to the descriptor held keeps it";
    pipe.write.reset();
    EXPECT_FALSE(isOpen(otherRead));
    EXPECT_FALSE(pipe.write.isValid());
}

TEST(UniqueFdTest, ReleaseHandsTheDescriptorOverOpen)
{
    Pipe pipe;
    const int fd = pipe.read.release();
    EXPECT_FALSE(pipe.read.isValid());
    EXPECT_TRUE(isOpen(fd));
    ::close(fd);
}

TEST(UniqueFdTest, CloseReportsWhatCloseSaidAndHoldsNoneAfter)
{
    Pipe pipe;
    EXPECT_FALSE(pipe.read.close());
    EXPECT_FALSE(pipe.read.isValid());
    EXPECT_FALSE(pipe.read.close()) << "nothing held, nothing to report";

    // Closed behind the owner's back, so the owner's own close meets a bad descriptor.
    const int fd = pipe.write.get();
    ::close(fd);
    EXPECT_EQ(pipe.write.close(), std::errc::bad_file_descriptor);
    EXPECT_FALSE(pipe.write.isValid());
}

}  // namespace
