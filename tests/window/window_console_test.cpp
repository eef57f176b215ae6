// While the window is open, everything the loading printed can already be
// read from the program's standard output, a pipe here: a person who logs
// it, or a script that waits for the verdict, sees it before quitting.
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/console_texts.h"
#include "tests/support/program_under_test.h"
#include "tests/window/viewer_window.h"

namespace {

constexpr auto kOutputWait = std::chrono::seconds(5);

using WindowConsoleTest = ViewerWindowTest;

TEST_F(WindowConsoleTest, LoadingLinesCanBeReadWhileTheWindowIsOpen)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    const std::string expected = ConsoleText(kBanner + AnalysisLines(picturePath_, maskPath_) + kLoaded);
    const auto deadline = std::chrono::steady_clock::now() + kOutputWait;
    std::string output = OutputSoFar();
    while (output != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        output = OutputSoFar();
    }
    EXPECT_EQ(expected, output);
    EXPECT_TRUE(ProgramRunning()) << "the window was to stay open";
}

}  // namespace
