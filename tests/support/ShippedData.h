#pragma once

#include "platform/geodesy/MagneticDeclination.h"

#include <filesystem>

namespace testsupport {

// The repository's data/ folder, as the build tree's program finds it.
inline std::filesystem::path shippedDataDirectory() { return std::filesystem::path(SOURCE_DIR) / "data"; }

// The shipped magnetic model, loaded once per test program.
inline const platform::MagneticDeclination& shippedMagneticModel()
{
    static const platform::MagneticDeclination model(shippedDataDirectory() / "magnetic" / "WMM2025.COF");
    return model;
}

}  // namespace testsupport
