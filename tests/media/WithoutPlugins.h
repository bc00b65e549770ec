#pragma once

#include "platform/ProgramLocation.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

extern char** environ;

namespace mediatest {

// Runs the calling test again in a copy of the test program placed outside
// the build tree, where the program finds no plugin folder at all (an
// install without the plugins). Returns true in that copy, where the test
// goes on; in the build tree's program it waits for the copy, fails the test
// when the copy failed, and returns false.
inline bool inProgramWithoutPlugins()
{
    namespace fs = std::filesystem;
    if (!platform::runsFromBuildTree())
        return true;
    const testsupport::TemporaryDirectory install("media-no-plugins");
    const fs::path program = install.path() / "bin" / platform::programFile().filename();
    fs::create_directories(program.parent_path());
    std::error_code linkError;
    fs::create_hard_link(platform::programFile(), program, linkError);
    if (linkError)
        fs::copy_file(platform::programFile(), program);
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name();
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        ADD_FAILURE() << "could not start " << program;
        return false;
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy without plugins failed";
    return false;
}

}  // namespace mediatest
