#pragma once

#include "tests/support/FileText.h"

#include <string>

namespace weathertest {

// The text of one recorded answer of the weather service.
inline std::string fixture(const std::string& name)
{
    return testsupport::readText(std::string(FIXTURES_DIR) + "/weather/" + name);
}

}  // namespace weathertest
