#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

namespace testsupport {

// The whole content of a file. A file that cannot be read fails the test
// that asked for it, naming the file, and reads as empty.
inline std::string readText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << file.string();
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The path of one recorded file of the repository's tests/fixtures/<kind>/.
// A missing one fails the test that asked for it, naming the file.
inline std::string fixturePath(const std::string& kind, const std::string& name)
{
    const std::filesystem::path path = std::filesystem::path(FIXTURES_DIR) / kind / name;
    if (!std::filesystem::is_regular_file(path))
        ADD_FAILURE() << "missing fixture " << path.string();
    return path.string();
}

// The names in a folder, hidden ones too.
inline std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

inline std::span<const std::uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace testsupport
