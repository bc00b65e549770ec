#pragma once

#include <cerrno>

namespace platform {

// A system call made again for as long as a signal interrupts it (EINTR);
// its result otherwise, as the call returned it.
template <typename Call>
auto retryOnInterrupt(Call call)
{
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR))
            return result;
    }
}

}  // namespace platform
