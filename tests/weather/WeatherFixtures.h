#pragma once

#include "tests/support/FileText.h"

#include <string>

namespace weathertest {

// The text of one recorded answer of the weather service.
inline std::string fixture(const std::string& name)
{
    return testsupport::readText(testsupport::fixturePath("weather", name));
}

}  // namespace weathertest
