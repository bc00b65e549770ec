#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The platform log: one line per call, fixed texts. Goes to standard error
// unless a sink is installed (tests install one to read the lines).
void log(std::string_view line);

using LogSink = std::function<void(const std::string& line)>;
// Installs the sink (an empty one restores standard error) and returns the
// previous one.
LogSink setLogSink(LogSink sink);

}  // namespace platform
