/*
 * Checks a store of yes/no and integer settings kept as JSON files, one for the application and
 * one per named suite, below a temporary configuration folder. Values are set in memory and reach
 * the file on synchronize or when the last holder releases the store; opening it again merges the
 * file with values still pending. Many tests therefore open, set, synchronize and then parse the
 * file itself. Others put damaged, unreadable or misplaced files in the way and check what is kept
 * aside, what is logged and what still serves from memory. Two use child processes as rival or
 * dying writers.
 */
#include "platform/DefaultsStore.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PermissionsBind.h"
#include "tests/support/SharedFolders.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using platform::DefaultsStore;
using testsupport::namesIn;
using testsupport::PermissionsBind;
using testsupport::readText;

namespace {

// Replaces any earlier content. The temporary stream closes within the statement, so the text is
// complete in the file on return.
void writeText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Runs `body` in a child process and waits for it to finish.
template <typename Body>
void inChildProcess(Body body)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A failed expectation in here is recorded only in the child's copy of the test state, so
        // `body` has to report trouble through its exit status.
        body();
        // _exit skips destructors and exit handlers; otherwise the child could run the clean-up it
        // inherited and remove the parent's temporary folder.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

class DefaultsStoreTest : public ::testing::Test {
protected:
    // Both files lie below the folder given to shared_, so no test touches the user's real
    // settings.
    fs::path standardFile() const { return root_ / "config" / "fieldcompass" / "defaults.json"; }
    fs::path suiteFile() const { return root_ / "config" / "group.compass.def" / "defaults.json"; }

    testsupport::TemporaryDirectory folder_{"defaults-test"};
    fs::path root_ = folder_.path();
    // Built from root_, which in turn comes from folder_, so the order of these three members
    // matters.
    testsupport::SharedFolders shared_{root_};
};

TEST_F(DefaultsStoreTest, MissingKeysReadAsNoAndZeroAndValuesSurviveAReopen)
{
    {
        // The inner block lets go of the store, so that the values read after it come from the
        // file.
        auto store = DefaultsStore::standardUserDefaults();
        EXPECT_FALSE(store->boolForKey("isFirst_ver1.0"));
        EXPECT_EQ(store->integerForKey("cordType"), 0);
        store->setBool(true, "isFirst_ver1.0");
        // Too large for 32 bits, so a narrower integer anywhere on the way would show.
        store->setInteger(-5000000000, "cordType");
        store->setInteger(3, "colorType");
        EXPECT_TRUE(store->synchronize());
    }
    auto store = DefaultsStore::standardUserDefaults();
    EXPECT_TRUE(store->boolForKey("isFirst_ver1.0"));
    EXPECT_EQ(store->integerForKey("cordType"), -5000000000);
    // The two kinds convert on reading: 3 reads as yes, and a stored yes reads as 1.
    EXPECT_TRUE(store->boolForKey("colorType"));
    EXPECT_EQ(store->integerForKey("isFirst_ver1.0"), 1);
}

TEST_F(DefaultsStoreTest, StandardStoreAndSuiteAreReadableJsonFilesInTheirFolders)
{
    auto standard = DefaultsStore::standardUserDefaults();
    auto suite = DefaultsStore::initWithSuiteName("group.compass.def");
    standard->setBool(true, "isGoogleMap");
    suite->setBool(true, "isKmhUnit");
    suite->setInteger(2, "colorType");
    ASSERT_TRUE(standard->synchronize());
    ASSERT_TRUE(suite->synchronize());

    // Compares whole documents, so a key that strayed from one store into the other would fail.
    EXPECT_EQ(nlohmann::json::parse(readText(standardFile())), nlohmann::json({{"isGoogleMap", true}}));
    EXPECT_EQ(nlohmann::json::parse(readText(suiteFile())), nlohmann::json({{"isKmhUnit", true}, {"colorType", 2}}));
    EXPECT_FALSE(standard->boolForKey("isKmhUnit"));
    // While a suite is held, asking for it again gives the same object, not a second one with its
    // own pending values.
    EXPECT_EQ(DefaultsStore::initWithSuiteName("group.compass.def"), suite);
}

TEST_F(DefaultsStoreTest, SuiteNamesThatAreNoPlainFolderNameStayInMemory)
{
    // Names that are empty, lead elsewhere or contain a separator still give a working store, but
    // synchronize returns false since it has no file.
    for (const char* name : {"", ".", "..", "../escape", "a/b"}) {
        auto suite = DefaultsStore::initWithSuiteName(name);
        suite->setBool(true, "isKmhUnit");
        EXPECT_TRUE(suite->boolForKey("isKmhUnit")) << name;
        EXPECT_FALSE(suite->synchronize()) << name;
    }
    // Where "../escape" would have landed from the configuration folder. That folder must not
    // appear either, so no name in the list left anything on disk.
    EXPECT_FALSE(fs::exists(root_ / "escape"));
    EXPECT_FALSE(fs::exists(root_ / "config"));
}

TEST_F(DefaultsStoreTest, AnotherProcessesChangeIsSeenOnTheNextOpenAndMerged)
{
    auto held = DefaultsStore::initWithSuiteName("group.compass.def");
    held->setInteger(1, "colorType");
    ASSERT_TRUE(held->synchronize());
    held->setBool(true, "isTrueNorth");  // pending here while the other process writes

    // The child changes the same key that the parent has saved and adds another, while the
    // parent's isTrueNorth is not yet on disk.
    inChildProcess([this] {
        auto other = DefaultsStore::open(suiteFile());
        other->setBool(true, "isKmhUnit");
        other->setInteger(2, "colorType");
        if (!other->synchronize())
            _exit(1);
    });

    // A held store does not watch its file; it keeps its value until the store is opened again.
    EXPECT_EQ(held->integerForKey("colorType"), 1);
    // Opening reads the file anew: colorType becomes the other process's 2, because the 1 here was
    // already saved, while the pending isTrueNorth is laid over what was read.
    auto reopened = DefaultsStore::initWithSuiteName("group.compass.def");
    EXPECT_TRUE(reopened->boolForKey("isKmhUnit"));
    EXPECT_EQ(reopened->integerForKey("colorType"), 2);
    EXPECT_TRUE(reopened->boolForKey("isTrueNorth"));

    ASSERT_TRUE(reopened->synchronize());
    EXPECT_EQ(nlohmann::json::parse(readText(suiteFile())),
              nlohmann::json({{"colorType", 2}, {"isKmhUnit", true}, {"isTrueNorth", true}}));
}

TEST_F(DefaultsStoreTest, PendingValuesAreWrittenWhenTheLastHolderLetsGo)
{
    // The returned pointer is a temporary and is gone at the end of the statement; with no
    // synchronize call, that release has to do the writing.
    DefaultsStore::standardUserDefaults()->setInteger(7, "cordType");
    EXPECT_EQ(nlohmann::json::parse(readText(standardFile())), nlohmann::json({{"cordType", 7}}));
}

// A store that one thread lets go of while another opens the same file.
TEST_F(DefaultsStoreTest, ThreadsOpeningAndReleasingOneStoreAllSeeItsValues)
{
    writeText(standardFile(), R"({"isMetric": true})");
    std::atomic<int> misses{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            // Each pass drops its pointer at once, so the last release in one thread keeps meeting
            // an open in another. A store caught half released or not yet loaded would read as no
            // and count as a miss.
            for (int i = 0; i < 100; ++i)
                misses += !DefaultsStore::standardUserDefaults()->boolForKey("isMetric");
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(misses, 0);
}

TEST_F(DefaultsStoreTest, ABadFileIsKeptAsideAndTheStoreStartsEmpty)
{
    // The value alone is as long as the limit, so the quotes and braces push the file over it.
    const std::string large = "{\"k\": \"" + std::string(DefaultsStore::kMaxFileBytes, 'x') + "\"}";
    // Well-formed but 400000 levels deep, which would exhaust the stack of code that recurses once
    // per level.
    const std::string deep = std::string(400000, '[') + std::string(400000, ']');
    // The binary case gives its length because it starts with a zero byte, at which a plain C
    // string would end. The array and the number are valid JSON but not an object. The last three
    // hold numbers that JSON's grammar forbids, such as a leading zero, so being out of range as
    // well must not get them treated as mere oversized values that cost only their own key.
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"truncated", "{\"isKmhUnit\": true, \"colorType\": 2"},
        {"empty", ""},
        {"binary", std::string("\x00\xff\xfe{", 4)},
        {"array", "[true, 1]"},
        {"number", "42"},
        {"too large", large},
        {"deeply nested", deep},
        {"out of range with a leading zero", R"({"colorType": 2, "big": 01e400})"},
        {"out of range without fraction digits", R"({"colorType": 2, "big": 1.e400})"},
        {"out of range run on", R"({"colorType": 2, "big": 1e400-3})"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.what);
        writeText(suiteFile(), bad.content);
        testsupport::LogCapture log;
        auto suite = DefaultsStore::initWithSuiteName("group.compass.def");
        EXPECT_FALSE(suite->boolForKey("isKmhUnit"));
        EXPECT_EQ(suite->integerForKey("colorType"), 0);
        // One line per bad file, however many keys are read from it.
        EXPECT_EQ(log.lines().size(), 1u);
        // += appends to the file name without a separator, giving defaults.json.corrupt beside the
        // original.
        EXPECT_EQ(readText(fs::path(suiteFile()) += ".corrupt"), bad.content);

        suite->setInteger(1, "colorType");
        ASSERT_TRUE(suite->synchronize());
        EXPECT_EQ(nlohmann::json::parse(readText(suiteFile())), nlohmann::json({{"colorType", 1}}));
        // Saving new values must leave the copy set aside as it was.
        EXPECT_EQ(readText(fs::path(suiteFile()) += ".corrupt"), bad.content);
        // The .corrupt file stays, so from the second case on a newer bad file has to take the
        // place of an older one.
        fs::remove(suiteFile());
    }
}

TEST_F(DefaultsStoreTest, AFolderInPlaceOfTheFileIsMovedAside)
{
    // Creates a folder under the very name of the settings file.
    fs::create_directories(suiteFile());
    testsupport::LogCapture log;
    auto suite = DefaultsStore::initWithSuiteName("group.compass.def");
    EXPECT_EQ(log.lines().size(), 1u);
    // The folder itself is renamed, which frees the name for the save below.
    EXPECT_TRUE(fs::is_directory(fs::path(suiteFile()) += ".corrupt"));
    suite->setBool(true, "isKmhUnit");
    EXPECT_TRUE(suite->synchronize());
}

TEST_F(DefaultsStoreTest, ValuesOfAnotherTypeReadAsEmptyAndTheFileIsCopiedAside)
{
    // Holds a string, a fraction, a null, an object and 2^64 - 1, which does not fit a signed
    // 64-bit integer, next to two values that are fine.
    const std::string original =
        R"({"isKmhUnit": "YES", "colorType": 1.5, "isTrueNorth": true, "cordType": 2, "x": null,)"
        R"( "huge": 18446744073709551615, "nested": {"a": 1}})";
    writeText(suiteFile(), original);
    testsupport::LogCapture log;
    auto suite = DefaultsStore::initWithSuiteName("group.compass.def");
    EXPECT_FALSE(suite->boolForKey("isKmhUnit"));
    EXPECT_EQ(suite->integerForKey("colorType"), 0);
    EXPECT_EQ(suite->integerForKey("huge"), 0);
    EXPECT_TRUE(suite->boolForKey("isTrueNorth"));
    EXPECT_EQ(suite->integerForKey("cordType"), 2);
    EXPECT_EQ(log.lines().size(), 1u);
    // The next save drops the values that cannot be used, so the original text is copied first.
    EXPECT_EQ(readText(fs::path(suiteFile()) += ".corrupt"), original);

    suite->setInteger(2, "colorType");
    ASSERT_TRUE(suite->synchronize());
    // Only the two usable values and the one set here are left; x, huge, nested and the text under
    // isKmhUnit are gone.
    EXPECT_EQ(nlohmann::json::parse(readText(suiteFile())),
              nlohmann::json({{"colorType", 2}, {"cordType", 2}, {"isTrueNorth", true}}));
}

TEST_F(DefaultsStoreTest, NumbersOutOfRangeDropOnlyTheirKeys)
{
    // A double ends near 1.8e308, so 1e400 and a 1 followed by 400 zeros overflow, and 1e-400 is
    // too small. The same characters also appear as a key and inside a string, where they must not
    // be taken for a number.
    const std::string original = R"({"isKmhUnit": true, "big": 1e400, "small": -1E+400, "tiny": 1e-400,)"
                                 R"( "long": 1)" +
                                 std::string(400, '0') +
                                 R"(, "nested": [2e999],)"
                                 R"( "1e400": true, "text": "\"1e400", "colorType": 2})";
    writeText(suiteFile(), original);
    testsupport::LogCapture log;
    auto suite = DefaultsStore::initWithSuiteName("group.compass.def");
    EXPECT_TRUE(suite->boolForKey("isKmhUnit"));
    EXPECT_TRUE(suite->boolForKey("1e400"));
    EXPECT_EQ(suite->integerForKey("colorType"), 2);
    EXPECT_EQ(suite->integerForKey("big"), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    // The log names the dropped keys in sorted order. "text" is among them because it is a string,
    // not because of its digits.
    EXPECT_NE(log.lines()[0].find("(big, long, nested, small, text, tiny)"), std::string::npos) << log.lines()[0];
    // Opening alone does not rewrite the file; it only adds the copy.
    EXPECT_EQ(readText(suiteFile()), original);
    EXPECT_EQ(readText(fs::path(suiteFile()) += ".corrupt"), original);
}

// Not the file's fault: it is neither set aside nor written over, and it
// serves again once it may be read.
TEST_F(DefaultsStoreTest, AFileThisUserMayNotReadIsLeftAloneAndTheStoreServesFromMemory)
{
    const std::string original = R"({"colorType": 2, "isKmhUnit": true})";
    writeText(suiteFile(), original);
    // Mode 0 takes away reading even from the owner.
    ASSERT_EQ(chmod(suiteFile().c_str(), 0), 0);
    testsupport::LogCapture log;
    std::shared_ptr<DefaultsStore> suite;
    {
        PermissionsBind bind;
        suite = DefaultsStore::initWithSuiteName("group.compass.def");
        EXPECT_EQ(suite->integerForKey("colorType"), 0);
        suite->setInteger(1, "colorType");
        EXPECT_EQ(suite->integerForKey("colorType"), 1);
        // Saving is refused, since it would replace contents that could not be read. Opening again
        // inside this scope fails in the same way and must not log a second line.
        EXPECT_FALSE(suite->synchronize());
        EXPECT_FALSE(DefaultsStore::initWithSuiteName("group.compass.def")->synchronize());
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(suiteFile().string()), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(std::make_error_code(std::errc::permission_denied).message()), std::string::npos)
        << log.lines()[0];
    // No .corrupt file and no temporary one.
    EXPECT_EQ(namesIn(suiteFile().parent_path()), std::set<std::string>{"defaults.json"});
    EXPECT_EQ(readText(suiteFile()), original);

    ASSERT_EQ(chmod(suiteFile().c_str(), 0600), 0);
    // Now the file can be read and is merged: isKmhUnit comes from it, while the pending colorType
    // of 1 stays ahead of the file's 2.
    EXPECT_TRUE(DefaultsStore::initWithSuiteName("group.compass.def")->boolForKey("isKmhUnit"));
    ASSERT_TRUE(suite->synchronize());
    EXPECT_EQ(nlohmann::json::parse(readText(suiteFile())), nlohmann::json({{"colorType", 1}, {"isKmhUnit", true}}));
}

// Settings that are never saved say so once, with the reason, and the
// values in memory still serve.
TEST_F(DefaultsStoreTest, ASettingsFolderThatIsAPlainFileIsLoggedOnce)
{
    // First the store's own folder is a plain file, then the configuration folder above it; both
    // stop the path from being created.
    for (const char* blocker : {"config/fieldcompass", "config"}) {
        SCOPED_TRACE(blocker);
        // Removes the blocker of the round before, be it a file or a folder holding one.
        fs::remove_all(root_ / "config");
        writeText(root_ / blocker, "a file where a folder should be");
        testsupport::LogCapture log;
        {
            // The block ends before the log is checked, so the attempt to save on the last release
            // is covered too and must not add a line.
            auto store = DefaultsStore::standardUserDefaults();
            store->setBool(true, "isGoogleMap");
            EXPECT_FALSE(store->synchronize());
            store->setInteger(2, "cordType");
            EXPECT_FALSE(DefaultsStore::standardUserDefaults()->synchronize());
            EXPECT_TRUE(store->boolForKey("isGoogleMap"));
            EXPECT_EQ(DefaultsStore::standardUserDefaults()->integerForKey("cordType"), 2);
        }
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(standardFile().string() + " could not be saved"), std::string::npos)
            << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(std::make_error_code(std::errc::not_a_directory).message()), std::string::npos)
            << log.lines()[0];
        EXPECT_EQ(readText(root_ / blocker), "a file where a folder should be");
    }
}

// Tells whether a temporary file of the store lies beside `file`, going by the name's prefix
// alone. The folder has to exist, since listing a missing one throws.
bool writerIsMidWrite(const fs::path& file)
{
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().starts_with(".defaults.json."))
            return true;
    return false;
}

TEST_F(DefaultsStoreTest, AStoreTooLargeToReadBackIsNotWritten)
{
    auto store = DefaultsStore::standardUserDefaults();
    store->setBool(true, "isGoogleMap");
    ASSERT_TRUE(store->synchronize());
    const std::string before = readText(standardFile());
    // Two keys of half the limit each fit singly, but together with their quotes and values they
    // exceed it.
    store->setInteger(1, std::string(DefaultsStore::kMaxFileBytes / 2, 'a'));
    store->setInteger(2, std::string(DefaultsStore::kMaxFileBytes / 2, 'b'));
    EXPECT_FALSE(store->synchronize());
    // The refused save leaves the earlier file as it was, and the values go on serving from
    // memory.
    EXPECT_EQ(readText(standardFile()), before);
    EXPECT_EQ(store->integerForKey(std::string(DefaultsStore::kMaxFileBytes / 2, 'b')), 2);
}

// A writer killed between writes or while it writes (its temporary file
// exists) leaves a file that parses and holds one whole generation of values,
// never a mix; the next writer clears the leftover.
TEST_F(DefaultsStoreTest, AWriterKilledInTheMiddleOfABurstLeavesAWholeFile)
{
    constexpr int kKeys = 400;
    // The file is carried from round to round, so each new writer opens what a killed one left.
    for (int round = 0; round < 24; ++round) {
        // The writer sends one byte after each synchronize, which tells the parent how far it has
        // come.
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            close(pipeFds[0]);
            auto store = DefaultsStore::open(suiteFile());
            // The child never leaves this loop except by being killed or by _exit, so it cannot
            // run on into the parent's part of the test.
            for (int64_t generation = 1;; ++generation) {
                for (int key = 0; key < kKeys; ++key)
                    store->setInteger(generation, "key" + std::to_string(key));
                store->synchronize();
                if (write(pipeFds[1], "w", 1) != 1)
                    _exit(1);
            }
        }
        // With the parent's copy of the write end closed, a writer that dies early makes read
        // return 0 and fail the assertion instead of blocking for good.
        close(pipeFds[1]);
        char byte;
        // Waits for one to four saves, three in round 6 for example, so a file exists before the
        // kill.
        for (int written = 0; written < 1 + round % 4; ++written)
            ASSERT_EQ(read(pipeFds[0], &byte, 1), 1);
        // Odd rounds look for the temporary file so as to strike during a write; even rounds skip
        // this and kill at once. The cap on looks keeps a round from spinning forever, and missing
        // the moment is no failure.
        for (int look = 0; round % 2 == 1 && look < 100000 && !writerIsMidWrite(suiteFile()); ++look) {}
        // SIGKILL cannot be caught, so the writer gets no chance to clean up. Waiting for it
        // ensures that nothing is still writing when the file is read.
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        close(pipeFds[0]);

        // With exceptions turned off, text that does not parse gives a discarded value, which
        // fails the is_object check and names the round.
        const nlohmann::json document = nlohmann::json::parse(readText(suiteFile()), nullptr, false);
        ASSERT_TRUE(document.is_object()) << "round " << round;
        ASSERT_EQ(document.size(), std::size_t(kKeys));
        // The writer gives all 400 keys the same number before it saves, so one key that differs
        // from key0 would mean a mix of two saves.
        const int64_t generation = document["key0"].get<int64_t>();
        for (const auto& [key, value] : document.items())
            ASSERT_EQ(value.get<int64_t>(), generation) << key;
    }
    // No later writer found the file it inherited to be bad.
    EXPECT_FALSE(fs::exists(fs::path(suiteFile()) += ".corrupt"));
    auto store = DefaultsStore::open(suiteFile());
    store->setBool(true, "done");
    ASSERT_TRUE(store->synchronize());
    EXPECT_FALSE(writerIsMidWrite(suiteFile()));
}

// The leftovers of a writer that died are swept; files of the user's own
// that merely start with the store's name are not.
TEST_F(DefaultsStoreTest, OnlyLeftoverTemporariesAreSweptFromTheFolder)
{
    // Near misses of the temporary name: another word after the dot, an ending that is not six
    // characters long, or no leading dot.
    const std::set<std::string> kept = {".defaults.json.backup", ".defaults.json.old123", ".defaults.json.tmp-ab",
                                        ".defaults.json.tmp-backup.old", "defaults.json.tmp-Ab3dE9"};
    for (const std::string& name : kept)
        writeText(suiteFile().parent_path() / name, "mine");
    // These two have the full pattern, tmp- and six letters or digits, and must go whether they
    // hold half a document or nothing.
    writeText(suiteFile().parent_path() / ".defaults.json.tmp-Ab3dE9", "{\"colorType\": ");
    writeText(suiteFile().parent_path() / ".defaults.json.tmp-000000", "");

    auto suite = DefaultsStore::initWithSuiteName("group.compass.def");
    suite->setInteger(1, "colorType");
    ASSERT_TRUE(suite->synchronize());
    std::set<std::string> expected = kept;
    expected.insert("defaults.json");
    // Equality checks both directions: the two leftovers are gone and none of the kept names is
    // missing.
    EXPECT_EQ(namesIn(suiteFile().parent_path()), expected);
    for (const std::string& name : kept)
        EXPECT_EQ(readText(suiteFile().parent_path() / name), "mine") << name;
}

}  // namespace
