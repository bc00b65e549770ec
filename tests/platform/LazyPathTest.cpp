/*
 * Checks that LazyPath runs its finder on the first get(), not when made or copied, and only once
 * even when threads ask through different copies.
 */
#include "platform/LazyPath.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using platform::LazyPath;

TEST(LazyPath, IsFoundOnceByTheFirstCallerAndSharedWithCopies)
{
    std::atomic<int> finds = 0;
    const LazyPath lazy([&] {
        ++finds;
        return std::filesystem::path("/srv/pictures");
    });
    const LazyPath copy = lazy;
    EXPECT_EQ(finds, 0);
    std::vector<std::jthread> askers;
    std::vector<std::filesystem::path> answers(8);
    // Odd indexes ask the copy and even ones the original, so four threads ask through each.
    for (std::size_t i = 0; i < answers.size(); ++i)
        askers.emplace_back([&, i] { answers[i] = (i % 2 ? copy : lazy).get(); });
    // Destroying the threads joins them, so every answer is written before it is read.
    askers.clear();
    EXPECT_EQ(finds, 1);
    for (const auto& answer : answers)
        EXPECT_EQ(answer, "/srv/pictures");
}

TEST(LazyPath, AGivenPathIsItselfAndNoneIsEmpty)
{
    LazyPath given;
    EXPECT_TRUE(given.get().empty());
    given = std::filesystem::path("/home/walker/album");
    EXPECT_EQ(given.get(), "/home/walker/album");
}

}  // namespace
