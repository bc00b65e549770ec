#include "platform/DefaultsStore.h"
#include "platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path& folder()
{
    static const fs::path made = [] {
        std::string pattern = (fs::temp_directory_path() / "defaults-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        platform::setLogSink([](const std::string&) {});
        return fs::path(pattern);
    }();
    return made;
}

}  // namespace

// Any file content in place of a store: it opens without a crash, reads as
// booleans and integers, and a write afterwards gives a file that opens clean.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path file = folder() / "defaults.json";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    {
        auto store = platform::DefaultsStore::open(file);
        store->boolForKey("isKmhUnit");
        store->integerForKey("colorType");
        store->setInteger(1, "colorType");
        if (!store->synchronize())
            __builtin_trap();
    }
    if (platform::DefaultsStore::open(file)->integerForKey("colorType") != 1)
        __builtin_trap();
    std::error_code error;
    fs::remove(file, error);
    fs::remove(fs::path(file) += ".corrupt", error);
    return 0;
}
