/*
 * Checks that LogCapture records a logged line once, and that a nested capture keeps its lines
 * from the outer one.
 */
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

TEST(Log, CaptureSeesEachLineOnceAndRestoresOnExit)
{
    {
        testsupport::LogCapture capture;
        platform::log("error getWeather: timeout");
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"error getWeather: timeout"});
        {
            testsupport::LogCapture inner;
            platform::log("inner");
            EXPECT_TRUE(inner.contains("inner"));
        }
        EXPECT_FALSE(capture.contains("inner"));
    }
}
