/*
 * Swaps in a log sink that appends to a vector under a mutex, and puts the previous sink back on
 * destruction.
 */
#include "tests/support/LogCapture.h"

#include <algorithm>

namespace testsupport {

LogCapture::LogCapture()
{
    previous_ = platform::setLogSink([this](const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() { platform::setLogSink(std::move(previous_)); }

std::vector<std::string> LogCapture::lines() const
{
    // The copy is made under the lock, so lines logged later do not disturb the caller's.
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::contains(const std::string& line) const
{
    std::lock_guard lock(mutex_);
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace testsupport
