#pragma once

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace platform {

// The one owner of a file descriptor: closes it when destroyed, reset or
// assigned over. -1 is "none". Closing is done once, never again on EINTR:
// Linux has released the number by then, and a second close could take a
// descriptor another thread has just been given.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    bool isValid() const { return fd_ >= 0; }

    // Gives the descriptor up to the caller, who closes it; this holds none.
    [[nodiscard]] int release() noexcept { return std::exchange(fd_, -1); }
    // Closes the descriptor held, if any, and holds `fd` instead.
    void reset(int fd = -1) noexcept
    {
        if (fd_ >= 0 && fd_ != fd)
            ::close(fd_);
        fd_ = fd;
    }
    // Closes it now and says what close() said, for writers whose last
    // error can come only then; holds none after, whatever the outcome.
    std::error_code close() noexcept
    {
        if (fd_ < 0)
            return {};
        const int result = ::close(release());
        return result == 0 ? std::error_code() : std::error_code(errno, std::system_category());
    }

private:
    int fd_ = -1;
};

}  // namespace platform
