#pragma once

#include "media/HKFileUtility.h"
#include "media/JpegCodec.h"
#include "tests/support/FileText.h"
#include "tests/support/SharedFolders.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace mediatest {

namespace fs = std::filesystem;

inline std::vector<uint8_t> readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string fixture(const std::string& name) { return testsupport::fixturePath("media", name); }

// A smooth test picture of the given size, encoded at high quality.
inline std::vector<uint8_t> makeJpeg(int32_t width, int32_t height)
{
    RasterImage image = RasterImage::black(width, height, 1);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.plane(0)[size_t(y) * image.stride(0) + x] = uint8_t((x + y) * 255 / (width + height));
    const int32_t chromaWidth = image.chromaWidth();
    const int32_t chromaHeight = image.chromaHeight();
    for (int32_t y = 0; y < chromaHeight; ++y)
        for (int32_t x = 0; x < chromaWidth; ++x) {
            image.plane(1)[size_t(y) * chromaWidth + x] = uint8_t(x * 255 / chromaWidth);
            image.plane(2)[size_t(y) * chromaWidth + x] = uint8_t(y * 255 / chromaHeight);
        }
    return *JpegCodec::encode(image, 90);
}

struct PixelSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const PixelSize&) const = default;
};

inline void PrintTo(const PixelSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

// The pixel size of the JPEG file at `path`; 0x0 when it does not decode.
inline PixelSize jpegSize(const fs::path& path)
{
    const std::vector<uint8_t> bytes = readBytes(path);
    const std::optional<RasterImage> image = JpegCodec::decode(bytes);
    return image ? PixelSize{image->pixelWidth, image->pixelHeight} : PixelSize{};
}

// Every test gets a data home of its own, the default screen and the
// system's clock.
class MediaTest : public ::testing::Test {
protected:
    // Where the library folder should be, without creating it.
    fs::path expectedLibrary() const { return root_ / "data" / "fieldcompass" / "Library"; }
    // A folder beside the data home, outside the library.
    fs::path outside() const { return root_ / "outside"; }

    static std::string library() { return HKFileUtility::getLocalLibraryPath(); }

    // The names in the library folder, thumbnails and all.
    static std::vector<std::string> folderNames()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(library()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    void fixClock(int64_t microseconds)
    {
        shared_.services.wallClock = [microseconds] {
            return std::chrono::system_clock::time_point(std::chrono::microseconds(microseconds));
        };
    }
    void useScreen(platform::Screen screen) { shared_.services.screen = screen; }

    testsupport::TemporaryDirectory folder_{"media-test"};
    const fs::path root_ = folder_.path();
    testsupport::SharedFolders shared_{root_};
};

}  // namespace mediatest
