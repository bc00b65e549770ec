/*
 * Switches LEDs by writing numbers to their brightness files. The constructor picks the usable LED
 * folders once, and setTorchMode() then writes to each of them. What was fully switched and what
 * may still be lit are tracked apart, so that the destructor also clears a half-failed switch.
 */
#include "platform/torch/LedTorch.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kLongestLine = 64;

std::optional<long> readNumber(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line(kLongestLine, '\0');
    // A short file ends the read early, and gcount tells how much came. "255\n" gives four
    // characters and parses to 255, the newline being left over; a file that cannot be opened
    // gives none, hence no number.
    in.read(line.data(), std::streamsize(line.size()));
    line.resize(std::size_t(std::max<std::streamsize>(in.gcount(), 0)));
    long value = 0;
    const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || rest == line.data())
        return std::nullopt;
    return value;
}

bool lightsTheScene(const std::string& name)
{
    return name.find("flash") != std::string::npos || name.find("torch") != std::string::npos;
}

}  // namespace

LedTorch::LedTorch(std::filesystem::path root)
{
    std::error_code error;
    std::vector<std::filesystem::path> candidates;
    for (const auto& entry : std::filesystem::directory_iterator(root, error))
        if (lightsTheScene(entry.path().filename().string()))
            candidates.push_back(entry.path());
    // Directory order is unspecified; sorting makes the order of switching repeatable.
    std::sort(candidates.begin(), candidates.end());
    for (const auto& led : candidates) {
        // With a maximum of 0, on and off would write the same value, so such an LED is passed
        // over.
        const auto most = readNumber(led / "max_brightness");
        if (most && *most > 0 && std::filesystem::exists(led / "brightness", error))
            leds_.push_back({led, *most});
    }
}

LedTorch::~LedTorch()
{
    if (mayBeLit_)
        setTorchMode(TorchMode::Off);
}

bool LedTorch::setTorchMode(TorchMode mode)
{
    if (leds_.empty())
        return false;
    bool everyOne = true;
    for (const Led& led : leds_) {
        std::ofstream out(led.folder / "brightness");
        out << (mode == TorchMode::On ? led.maxBrightness : 0) << '\n';
        // Flushed so that a refused write shows in the stream's state before it is tested.
        out.flush();
        everyOne = everyOne && bool(out);
    }
    // If one of two LEDs refuses On, mode_ stays Off but mayBeLit_ becomes true, and the
    // destructor still switches off.
    if (everyOne)
        mode_ = mode;
    // Lit in part is lit: only a whole switch-off settles it.
    mayBeLit_ = mode == TorchMode::On || (mayBeLit_ && !everyOne);
    return everyOne;
}

std::vector<std::filesystem::path> LedTorch::devices() const
{
    std::vector<std::filesystem::path> folders;
    for (const Led& led : leds_)
        folders.push_back(led.folder);
    return folders;
}

}  // namespace platform
