/*
 * Passes each line to the installed sink, or to standard error without one, a single mutex keeping
 * calls from overlapping.
 */
#include "platform/Log.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

std::mutex sinkMutex;
LogSink installedSink;

}  // namespace

void log(std::string_view line)
{
    std::lock_guard lock(sinkMutex);
    if (installedSink) {
        // Runs under the mutex: a sink must not log itself.
        installedSink(std::string(line));
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

LogSink setLogSink(LogSink sink)
{
    std::lock_guard lock(sinkMutex);
    std::swap(installedSink, sink);
    return sink;
}

}  // namespace platform
