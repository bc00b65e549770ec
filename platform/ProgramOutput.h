#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Runs `argv` (argv[0] found on PATH unless it holds a slash; no shell) with
// its input and errors on /dev/null, and gives what it printed when it
// exited with 0. None when it did not start, failed, printed more than
// `longest` bytes or ran past `timeout` (then it is killed). Blocks the
// caller for at most about `timeout`.
std::optional<std::string> programOutput(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                                         std::size_t longest = 4096);

}  // namespace platform
