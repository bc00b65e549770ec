/*
 * Runs the LED torch against temporary folders laid out like the kernel's LED class: one folder
 * per LED, its level in brightness and its top level in max_brightness. Each test writes the files
 * before it constructs the torch, then checks both the torch's answers and the text left in
 * brightness.
 */
#include "platform/torch/LedTorch.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using platform::TorchMode;

// Makes the LED's folder first, because ofstream creates no directories.
void write(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

std::string read(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LedTorch, LightsTheFirstFlashLedAtItsBrightest)
{
    testsupport::TemporaryDirectory leds;
    // This LED has both files with valid numbers, so having them is not enough to be chosen.
    write(leds.path() / "input3::capslock" / "brightness", "0\n");
    write(leds.path() / "input3::capslock" / "max_brightness", "1\n");
    write(leds.path() / "white:flash" / "brightness", "0\n");
    write(leds.path() / "white:flash" / "max_brightness", "255\n");
    write(leds.path() / "white:torch" / "brightness", "0\n");
    // The top level of 9 tells this LED from the flash, which must receive 255.
    write(leds.path() / "white:torch" / "max_brightness", "9\n");

    platform::LedTorch torch(leds.path());
    ASSERT_TRUE(torch.hasFlash());
    EXPECT_EQ(torch.device(), leds.path() / "white:flash");
    EXPECT_TRUE(torch.setTorchMode(TorchMode::On));
    EXPECT_EQ(read(leds.path() / "white:flash" / "brightness"), "255\n");
    EXPECT_EQ(torch.torchMode(), TorchMode::On);
    EXPECT_TRUE(torch.setTorchMode(TorchMode::Off));
    EXPECT_EQ(read(leds.path() / "white:flash" / "brightness"), "0\n");
}

TEST(LedTorch, WithoutAUsableLedItHasNoFlashAndDoesNothing)
{
    testsupport::TemporaryDirectory leds;
    write(leds.path() / "input3::capslock" / "brightness", "0\n");
    write(leds.path() / "input3::capslock" / "max_brightness", "1\n");
    // The name fits but the top level is no number, so this LED must not count although its
    // brightness file exists.
    write(leds.path() / "a:flash" / "max_brightness", "garbage\n");
    write(leds.path() / "a:flash" / "brightness", "0\n");
    write(leds.path() / "b:torch" / "max_brightness", "10\n");  // no brightness
    for (const auto& root : {leds.path(), leds.path() / "missing"}) {
        platform::LedTorch torch(root);
        EXPECT_FALSE(torch.hasFlash());
        EXPECT_FALSE(torch.setTorchMode(TorchMode::On));
        EXPECT_EQ(torch.torchMode(), TorchMode::Off);
    }
    EXPECT_EQ(read(leds.path() / "a:flash" / "brightness"), "0\n");
}

}  // namespace
