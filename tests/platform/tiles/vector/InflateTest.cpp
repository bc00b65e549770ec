/*
 * Checks that compressed tile data unpacks only within a size bound given by the caller, and that
 * anything else is refused with a message.
 */
#include "platform/tiles/vector/Inflate.h"
#include "tests/support/Gzip.h"

#include <gtest/gtest.h>

namespace {

TEST(Inflate, GzipAndZlibDataWithinTheirBound)
{
    const std::string text(100'000, 'm');
    std::string error;
    for (const bool gzip : {true, false}) {
        const std::string packed = testsupport::compressed(text, gzip);
        EXPECT_TRUE(platform::isCompressed(packed));
        // The bound equals the text's exact length, so it is inclusive; the next test takes one
        // byte less and expects a refusal.
        EXPECT_EQ(platform::inflate(packed, text.size(), error), text) << error;
    }
    EXPECT_EQ(platform::inflate(testsupport::compressed(""), 0, error), "");
    EXPECT_FALSE(platform::isCompressed(std::string("\x1a\x02\x0a\x00", 4)));  // a vector tile's first layer
    EXPECT_FALSE(platform::isCompressed("\x1f"));
}

TEST(Inflate, BrokenOrOverlongDataIsRefused)
{
    const std::string text(100'000, 'm');
    const std::string packed = testsupport::compressed(text);
    std::string corrupt = packed;
    corrupt[corrupt.size() / 2] ^= 0x55;
    // A gzip stream ends with four bytes of checksum and four of length, so the sixth byte from
    // the end lies in the checksum.
    corrupt[corrupt.size() - 6] ^= 0x55;  // and the checksum
    // The bomb unpacks to 64 MiB against a bound of 1 MiB.
    const struct {
        const char* what;
        std::string bytes;
        std::size_t most;
    } cases[] = {
        {"one byte longer than the most", packed, text.size() - 1},
        {"a zip bomb", testsupport::compressed(std::string(64 << 20, '\0')), 1 << 20},
        {"cut short", packed.substr(0, packed.size() / 2), text.size()},
        {"corrupt", corrupt, text.size()},
        {"not compressed", std::string("\x1a\x02\x0a\x00", 4), 100},
        {"empty", "", 100},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(platform::inflate(c.bytes, c.most, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
