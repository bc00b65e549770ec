#pragma once

#include <filesystem>
#include <functional>

// Puts right what stores cut short by a kill left in the library folder:
// the stores' staged files (ALAssetsLibrary::kStagedPrefix, never another
// name) are removed, and photos and movies without a thumbnail get one.
// `launch` is when this process began: what changed since may belong to a
// store under way and is left alone. `stopping` is asked between items, so
// that the program's end need not wait for a long run. From any thread (a
// worker at launch); uses no shared services.
class LibraryRepair {
public:
    static void repair(const std::filesystem::path& library, std::filesystem::file_time_type launch,
                       const std::function<bool()>& stopping);
};
