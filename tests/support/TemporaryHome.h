#pragma once

#include "tests/support/TemporaryDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// A fresh user's home for the test: HOME names a temporary folder and no
// XDG folder variable is set, so every folder the app finds lies under it.
class TemporaryHome {
public:
    explicit TemporaryHome(const std::string& prefix = "fieldcompass-home") : folder_(prefix)
    {
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            ::unsetenv(variable);
        ::setenv("HOME", folder_.path().c_str(), 1);
    }

    const std::filesystem::path& path() const { return folder_.path(); }

private:
    TemporaryDirectory folder_;
};

}  // namespace testsupport
