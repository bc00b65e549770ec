/*
 * Checks LedTorch against a temporary folder laid out like the kernel's LED class directory, with
 * one folder per LED holding brightness and max_brightness. The tests write those files, switch a
 * torch built on the folder, and read brightness back to see what it did. LEDs are picked when the
 * torch is built, so the files have to be in place before that.
 */
#include "platform/torch/LedTorch.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

using platform::TorchMode;

// Makes the LED's folder as needed and replaces the file's old text. The stream is a temporary
// that closes at the end of the statement, so the text is on file before the next step reads it.
void write(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A file that cannot be opened reads as empty text, so a comparison with "0\n" fails instead of
// throwing.
std::string read(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A camera's flash is often several LEDs, each a device of its own.
TEST(LedTorch, LightsEveryFlashAndTorchLedAtItsBrightest)
{
    testsupport::TemporaryDirectory leds;
    // The keyboard LED is complete and writable, so it is its name alone that must keep it out.
    write(leds.path() / "input3::capslock" / "brightness", "0\n");
    write(leds.path() / "input3::capslock" / "max_brightness", "1\n");
    write(leds.path() / "b:flash" / "brightness", "0\n");
    write(leds.path() / "b:flash" / "max_brightness", "255\n");
    write(leds.path() / "a:torch" / "brightness", "0\n");
    write(leds.path() / "a:torch" / "max_brightness", "9\n");

    platform::LedTorch torch(leds.path());
    ASSERT_TRUE(torch.hasFlash());
    // The devices come in path order, a before b, although b:flash was written first.
    EXPECT_EQ(torch.devices(), (std::vector{leds.path() / "a:torch", leds.path() / "b:flash"}));
    EXPECT_TRUE(torch.setTorchMode(TorchMode::On));
    // Each LED gets its own maximum, 9 and 255, not one value for both.
    EXPECT_EQ(read(leds.path() / "a:torch" / "brightness"), "9\n");
    EXPECT_EQ(read(leds.path() / "b:flash" / "brightness"), "255\n");
    EXPECT_EQ(read(leds.path() / "input3::capslock" / "brightness"), "0\n");
    EXPECT_EQ(torch.torchMode(), TorchMode::On);
    EXPECT_TRUE(torch.setTorchMode(TorchMode::Off));
    EXPECT_EQ(read(leds.path() / "a:torch" / "brightness"), "0\n");
    EXPECT_EQ(read(leds.path() / "b:flash" / "brightness"), "0\n");
}

// The app's quit destroys its torches: none is left lit, also where one
// LED refused to go on.
TEST(LedTorch, LedsLeftOnAreSwitchedOffWhenTheTorchGoes)
{
    testsupport::TemporaryDirectory leds;
    write(leds.path() / "a:torch" / "brightness", "0\n");
    write(leds.path() / "a:torch" / "max_brightness", "9\n");
    write(leds.path() / "b:flash" / "brightness", "0\n");
    write(leds.path() / "b:flash" / "max_brightness", "255\n");
    {
        // The inner scope ends the torch's life before the files are read, with no call to switch
        // it off.
        platform::LedTorch torch(leds.path());
        EXPECT_TRUE(torch.setTorchMode(TorchMode::On));
    }
    EXPECT_EQ(read(leds.path() / "a:torch" / "brightness"), "0\n");
    EXPECT_EQ(read(leds.path() / "b:flash" / "brightness"), "0\n");
    {
        platform::LedTorch torch(leds.path());
        // Replaced after the torch has chosen its LEDs, so b:flash is still among them when its
        // brightness turns into a folder.
        std::filesystem::remove_all(leds.path() / "b:flash");
        std::filesystem::create_directories(leds.path() / "b:flash" / "brightness");  // cannot be written
        // One failed LED makes the whole call report false, yet a:torch has been lit by then, so
        // the destructor has to switch it off even though the call failed.
        EXPECT_FALSE(torch.setTorchMode(TorchMode::On));
        EXPECT_EQ(read(leds.path() / "a:torch" / "brightness"), "9\n");
    }
    EXPECT_EQ(read(leds.path() / "a:torch" / "brightness"), "0\n");
}

TEST(LedTorch, WithoutAUsableLedItHasNoFlashAndDoesNothing)
{
    testsupport::TemporaryDirectory leds;
    write(leds.path() / "input3::capslock" / "brightness", "0\n");
    write(leds.path() / "input3::capslock" / "max_brightness", "1\n");
    // Two ways to be unusable: a:flash has a maximum that is no number, and b:torch has no
    // brightness file to write.
    write(leds.path() / "a:flash" / "max_brightness", "garbage\n");
    write(leds.path() / "a:flash" / "brightness", "0\n");
    write(leds.path() / "b:torch" / "max_brightness", "10\n");  // no brightness
    // The second root does not exist, which must count as no LEDs and not as an error.
    for (const auto& root : {leds.path(), leds.path() / "missing"}) {
        platform::LedTorch torch(root);
        EXPECT_FALSE(torch.hasFlash());
        EXPECT_FALSE(torch.setTorchMode(TorchMode::On));
        EXPECT_EQ(torch.torchMode(), TorchMode::Off);
    }
    EXPECT_EQ(read(leds.path() / "a:flash" / "brightness"), "0\n");
}

}  // namespace
