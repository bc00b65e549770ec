/*
 * Checks how AppManager loads, keeps and saves the app's settings, using a store file in a
 * temporary folder. Each test hands the manager an opener for that file, then compares the
 * manager's values with those of a second store or with the file's raw text. A marker key in the
 * store decides whether a manager treats it as a first run and writes the first values, or takes
 * what is there. Setters stay in memory until saveSettings().
 */
#include "settings/AppManager.h"
#include "tests/support/FileText.h"
#include "tests/support/SharedFolders.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace fs = std::filesystem;
using platform::DefaultsStore;
using testsupport::readText;

namespace {

class AppManagerTest : public ::testing::Test {
protected:
    fs::path storeFile() const { return root_ / "store.json"; }
    // The path is captured by value, so the opener does not depend on the fixture, and each call
    // opens the store anew.
    AppManager::StoreOpener opener() const
    {
        return [file = storeFile()] { return DefaultsStore::open(file); };
    }
    // Writes the marker along with the values, so a manager opened next does not take this for a
    // first run. No grid notation is stored. A failed assertion leaves this helper only, not the
    // test that called it.
    void storeAlreadyHolds(bool isTrueNorth, bool isMetric, int64_t cordType) const
    {
        auto store = DefaultsStore::open(storeFile());
        store->setBool(true, "isFirst_ver1.0");
        store->setBool(isTrueNorth, "isTrueNorth");
        store->setBool(isMetric, "isMetric");
        store->setInteger(cordType, "cordType");
        ASSERT_TRUE(store->synchronize());
    }

    // The order matters: root_ is taken from folder_ and shared_ from root_, and they are
    // destroyed the other way round, so the folder goes last.
    testsupport::TemporaryDirectory folder_{"appmanager-test"};
    fs::path root_ = folder_.path();
    testsupport::SharedFolders shared_{root_};
};

TEST_F(AppManagerTest, FirstRunOnAnEmptyStoreStoresAndTakesTheFirstRunValues)
{
    AppManager manager(opener());
    EXPECT_TRUE(manager.isTrueNorth());
    EXPECT_FALSE(manager.isMetric());
    EXPECT_EQ(manager.cordType(), 0);
    EXPECT_EQ(manager.gridNotation(), GridNotation::AsCordType);

    auto store = DefaultsStore::open(storeFile());  // read from the file: the manager has let go
    EXPECT_TRUE(store->boolForKey("isFirst_ver1.0"));
    EXPECT_TRUE(store->boolForKey("isTrueNorth"));
    EXPECT_FALSE(store->boolForKey("isMetric"));
    // Searched for in the text, so that the key's presence is checked apart from its value of 0.
    EXPECT_NE(readText(storeFile()).find("\"gridNotation\""), std::string::npos);
    EXPECT_EQ(store->integerForKey("gridNotation"), 0);
}

TEST_F(AppManagerTest, AStoreThatAlreadyHoldsTheMarkerIsLeftUntouched)
{
    // 4294967298, too large for 32 bits. Its low 32 bits are 2, which is what the manager reports.
    storeAlreadyHolds(false, true, (int64_t(1) << 32) + 2);
    const std::string before = readText(storeFile());

    AppManager manager(opener());
    EXPECT_FALSE(manager.isTrueNorth());
    EXPECT_TRUE(manager.isMetric());
    EXPECT_EQ(manager.cordType(), 2);  // narrowed to 32 bits
    // The full number must survive in the file: loading narrows the manager's copy and writes
    // nothing back.
    EXPECT_EQ(readText(storeFile()), before);
}

TEST_F(AppManagerTest, SettersChangeOnlyMemoryAndSaveSettingsWritesAndFlushes)
{
    storeAlreadyHolds(true, false, 0);
    const std::string before = readText(storeFile());

    AppManager manager(opener());
    manager.setIsMetric(true);
    manager.setIsTrueNorth(false);
    manager.setCordType(1);
    manager.setGridNotation(GridNotation::Mgrs);
    EXPECT_TRUE(manager.isMetric());
    EXPECT_EQ(readText(storeFile()), before);
    {
        // A second manager on the same file still sees the old value, so the change has not
        // reached the store either.
        AppManager other(opener());
        EXPECT_FALSE(other.isMetric());
    }

    auto held = DefaultsStore::open(storeFile());  // a flush, not a let-go, must write
    manager.saveSettings();
    AppManager reloaded(opener());
    EXPECT_TRUE(reloaded.isMetric());
    EXPECT_FALSE(reloaded.isTrueNorth());
    EXPECT_EQ(reloaded.cordType(), 1);
    EXPECT_EQ(reloaded.gridNotation(), GridNotation::Mgrs);
    // Compared as raw text, without going through a store, to show that the values reached the
    // file.
    EXPECT_NE(readText(storeFile()), before);
}

// A store of a version before the setting, and codes that name no notation
// (another version's, or edited by hand), read as the format code's.
TEST_F(AppManagerTest, TheGridNotationIsReadBackAndAnUnknownCodeIsTheFormatCodes)
{
    // 3 and -1 lie just outside the known codes 0 to 2, one on each side.
    const std::pair<std::optional<int64_t>, GridNotation> cases[] = {
        {std::nullopt, GridNotation::AsCordType},
        {1, GridNotation::Utm},
        {2, GridNotation::Mgrs},
        {3, GridNotation::AsCordType},
        {-1, GridNotation::AsCordType},
    };
    for (const auto& [stored, notation] : cases) {
        // Starts each case from no file, so a notation stored by the case before cannot leak into
        // it. Removing a file that is not there is no error.
        fs::remove(storeFile());
        storeAlreadyHolds(true, false, 0);
        if (stored) {
            auto store = DefaultsStore::open(storeFile());
            store->setInteger(*stored, "gridNotation");
            ASSERT_TRUE(store->synchronize());
        }
        // The -99 is just a label in the failure message for the case with nothing stored.
        EXPECT_EQ(AppManager(opener()).gridNotation(), notation) << stored.value_or(-99);
    }
}

TEST_F(AppManagerTest, SharedInstanceIsOneObjectOverTheStandardStore)
{
    // Built over the standard store, which here lies under root_ and starts empty, so the
    // first-run values are expected. The file is there without a call to saveSettings().
    AppManager* shared = AppManager::sharedInstance();
    EXPECT_EQ(AppManager::sharedInstance(), shared);
    EXPECT_TRUE(shared->isTrueNorth());
    EXPECT_TRUE(DefaultsStore::standardUserDefaults()->boolForKey("isFirst_ver1.0"));
    EXPECT_TRUE(fs::exists(root_ / "config" / "fieldcompass" / "defaults.json"));
}

}  // namespace
