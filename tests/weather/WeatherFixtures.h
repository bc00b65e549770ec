#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace weathertest {

// The text of one recorded answer of the weather service.
inline std::string fixture(const std::string& name)
{
    std::ifstream file(std::string(FIXTURES_DIR) + "/weather/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace weathertest
