/*
 * Checks the clean-up that LibraryRepair does on a library folder: it removes staged files left by
 * interrupted stores and makes thumbnails that are missing. Files are placed with a change time on
 * one side or the other of the launch, since repair leaves alone what changed after it. Each test
 * then runs repair with the launch time and a callback that can stop it, and looks at the folder
 * and at the log.
 */
#include "MediaTestSupport.h"
#include "media/LibraryRepair.h"
#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>

using namespace mediatest;

namespace {

class LibraryRepairTest : public MediaTest {
protected:
    const fs::file_time_type launch_ = fs::file_time_type::clock::now();

    // A file of the library last changed `age` before the launch (after it
    // for a negative age).
    fs::path put(const std::string& name, const std::vector<uint8_t>& bytes, std::chrono::minutes age)
    {
        const fs::path path = fs::path(library()) / name;
        // The name may contain a folder, such as "x/" or "y/".
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Set after the stream has closed, because writing would move the change time to now
        // again. A negative age gives a time after the launch.
        fs::last_write_time(path, launch_ - age);
        return path;
    }
    fs::path put(const std::string& name, std::chrono::minutes age) { return put(name, {'x'}, age); }
};

constexpr std::chrono::minutes kBefore{60};
constexpr std::chrono::minutes kSince{-1};

TEST_F(LibraryRepairTest, StagedFilesOfStoresCutShortGoAndOnlyThey)
{
    // A staged file is ".staged-" and exactly six characters. The lookalikes below miss that by
    // length, by an added extension or by prefix, and must stay.
    put(".staged-a1B2c3", kBefore);
    put(".staged-Zz9Zz9", kBefore);
    put(".staged-w0rk00", kSince);  // a store under way
    for (const char* lookalike :
         {".staged-abc", ".staged-a1B2c3.jpeg", "staged-a1B2c3", ".Photo-a1B2c3", "x/.staged-a1B2c3"})
        put(lookalike, kBefore);
    // Beside an item of a folder below, a thumbnail's own staged file.
    put("y/1700000000.000000.jpeg", makeJpeg(40, 30), kSince);
    // The photo beside it makes y a folder with items, so this file goes, while the same name in x
    // stays. With the two at the top that makes the 3 in the log.
    put("y/.staged-a1B2c3", kBefore);
    testsupport::LogCapture log;
    // The callback is asked whether to stop; false lets the run finish.
    LibraryRepair::repair(library(), launch_, [] { return false; });

    EXPECT_THAT(folderNames(), ::testing::ElementsAre(".Photo-a1B2c3", ".staged-a1B2c3.jpeg", ".staged-abc",
                                                      ".staged-w0rk00", "staged-a1B2c3", "x", "y"));
    EXPECT_TRUE(fs::exists(fs::path(library()) / "x" / ".staged-a1B2c3")) << "a folder without items";
    EXPECT_FALSE(fs::exists(fs::path(library()) / "y" / ".staged-a1B2c3"));
    EXPECT_THAT(log.lines(), ::testing::Contains("Removed 3 files of stores cut short from the library"));
}

TEST_F(LibraryRepairTest, ItemsWithoutAThumbnailGetTheStoresOwn)
{
    const std::vector<uint8_t> movie = readBytes(fixture("video-h264-aac-1s-1080x720.mp4"));
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        std::chrono::minutes age;
        PixelSize thumbnail;  // 0x0: none made
    };
    // A photo's thumbnail has 150 pixels on its longer side: 400 x 300 gives 150 x 112.5, rounded
    // to 113, and 300 x 600 gives 75 x 150. The movie's thumbnail keeps the full frame size.
    const Case cases[] = {
        {"1700000000.000000.jpeg", makeJpeg(400, 300), kBefore, {150, 113}},
        {"1700000001.000000.m4v", movie, kBefore, {1080, 720}},
        {"x/caf\xe9.jpeg", makeJpeg(300, 600), kBefore, {75, 150}},
        {"1700000002.000000.jpeg", makeJpeg(400, 300), kSince, {}},  // a store under way makes its own
        {"broken.jpeg", {'n', 'o'}, kBefore, {}},
        {"notes.txt", makeJpeg(40, 30), kBefore, {}},
    };
    for (const Case& c : cases)
        put(c.name, c.bytes, c.age);
    // The thumbnail beside this photo is a single byte and no picture, so any rewriting of it
    // would show.
    const fs::path kept = put("1700000003.000000.jpeg", makeJpeg(40, 30), kBefore);
    put("1700000003.000000.jpeg.thumb", {'t'}, kBefore);

    testsupport::LogCapture log;
    LibraryRepair::repair(library(), launch_, [] { return false; });
    for (const Case& c : cases)
        EXPECT_EQ(jpegSize(fs::path(library()) / (c.name + ".thumb")), c.thumbnail) << c.name;
    EXPECT_EQ(readBytes(kept.string() + ".thumb"), std::vector<uint8_t>{'t'}) << "a thumbnail is never replaced";
    // The three made are the first three cases, and the one that gave none is broken.jpeg. The
    // recent photo, the text file and the photo with a thumbnail enter neither number.
    EXPECT_THAT(log.lines(), ::testing::Contains("Made 3 missing thumbnails in the library; 1 items gave none"));
    for (const std::string& name : folderNames())
        EXPECT_FALSE(name.starts_with(".staged-")) << name;
}

TEST_F(LibraryRepairTest, AStopEndsTheRunBetweenItems)
{
    put("1700000000.000000.jpeg", makeJpeg(40, 30), kBefore);
    put("1700000001.000000.jpeg", makeJpeg(40, 30), kBefore);
    int asked = 0;
    // The question comes before each item: the first answer is false and one thumbnail is made,
    // the second is true and ends the run. The count of one holds whichever photo is listed first.
    LibraryRepair::repair(library(), launch_, [&] { return ++asked > 1; });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(std::ranges::count_if(folderNames(), [](const std::string& name) { return name.ends_with(".thumb"); }),
              1);
}

}  // namespace
