/*
 * Checks how the data folder is found in two steps: a list of candidates is built in order of
 * precedence, then the first one that holds the magnetic model is taken.
 */
#include "app/DataDirectory.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The content is no real model, so the search goes by the file being there and not by what it
// says.
void holdModel(const fs::path& folder)
{
    fs::create_directories(folder / "magnetic");
    std::ofstream(folder / "magnetic" / "WMM2025.COF") << "model";
}

}  // namespace

TEST(DataDirectoryTest, OptionAndEnvironmentComeFirstThenTheBuildTreeThenInstalledPlaces)
{
    ::setenv("FIELDCOMPASS_DATA_DIR", "/from/environment", 1);
    ::setenv("XDG_DATA_DIRS", "/usr/local/share:relative:/usr/share", 1);
    // The variables are unset before the first assertion, so a failure cannot leave them behind
    // for later tests.
    const auto candidates = dataDirectoryCandidates(std::string("/from/option"));
    ::unsetenv("FIELDCOMPASS_DATA_DIR");
    ::unsetenv("XDG_DATA_DIRS");

    ASSERT_EQ(candidates.size(), 6u);
    EXPECT_EQ(candidates[0], "/from/option");
    EXPECT_EQ(candidates[1], "/from/environment");
    EXPECT_EQ(candidates[2], fs::path(SOURCE_DIR) / "data");  // the tests run from the build tree
    EXPECT_EQ(candidates[3].parent_path().filename(), "share");
    // The relative entry between the two absolute ones yields no candidate.
    EXPECT_EQ(candidates[4], "/usr/local/share/fieldcompass");
    EXPECT_EQ(candidates[5], "/usr/share/fieldcompass");
}

TEST(DataDirectoryTest, FirstFolderHoldingTheModelWins)
{
    testsupport::TemporaryDirectory home;
    const fs::path empty = home.path() / "empty", first = home.path() / "first", second = home.path() / "second";
    fs::create_directories(empty);
    holdModel(first);
    holdModel(second);
    // A folder that does not exist and one without the model are both passed over.
    EXPECT_EQ(findDataDirectory({home.path() / "missing", empty, first, second}), first);
    EXPECT_EQ(findDataDirectory({empty}), std::nullopt);
}
