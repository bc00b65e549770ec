#pragma once

#include "platform/SharedServices.h"

#include <filesystem>

namespace testsupport {

// Shared services for one test, with every folder of the user's under
// `root` (config, data, data/fieldcompass, cache) and the default screen.
// Tests change `services` for a device of their own.
class SharedFolders {
public:
    explicit SharedFolders(const std::filesystem::path& root) : services(withFolders(root)), scope_(services) {}

    platform::Services services;

private:
    static platform::Services withFolders(const std::filesystem::path& root)
    {
        platform::Services made;
        made.folders.config = root / "config";
        made.folders.data = root / "data";
        made.folders.documents = root / "data" / "fieldcompass";
        made.folders.cache = root / "cache";
        return made;
    }

    platform::SharedServicesScope scope_;
};

}  // namespace testsupport
