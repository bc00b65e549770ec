#pragma once

#include "platform/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

// Collects the platform log's lines for as long as it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(const std::string& line) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    platform::LogSink previous_;
};

}  // namespace testsupport
