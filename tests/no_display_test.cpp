// A window that cannot open, said on standard error.
#include <cstdlib>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/case_files.h"
#include "tests/support/console_texts.h"
#include "tests/support/program_under_test.h"
#include "tests/support/temp_dir.h"

namespace {

// An environment variable set or unset for one scope, then as it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name)
    {
        const char* was = std::getenv(name);
        had_ = was != nullptr;
        if (had_) {
            kept_ = was;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable()
    {
        if (had_) {
            setenv(name_, kept_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    bool had_ = false;
    std::string kept_;
};

// The program with no display, as a person starts it from a text console.
// Under wine, in a copy of the tests' wine prefix with a wine server of its
// own: the first window of a server's session starts the session's desktop
// on that window's display, and a desktop with none would refuse the
// windows of the window tests that run after it on the same server.
ProcessResult RunWithoutDisplay(const std::vector<std::string>& arguments, const TempDir& dir)
{
    const ScopedVariable noDisplay("DISPLAY", nullptr);
    const char* prefix = std::getenv("WINEPREFIX");
    if (!ProgramRunsUnderWine() || !prefix) {
        return RunProgram(arguments);
    }
    const std::string copy = dir.File("wine");
    const ProcessResult copied = RunProcess("/bin/cp", {"-a", "--", prefix, copy});
    EXPECT_EQ(0, copied.exitStatus) << copied.standardError;
    const ScopedVariable ownPrefix("WINEPREFIX", copy.c_str());
    const ProcessResult result = RunProgram(arguments);
    RunProcess("/bin/sh", {"-c", "wineserver -k"});
    return result;
}

// With no display to open it on, the toolkit says in one line why there is
// no window, after the verdict, and the program ends with status 1.
TEST(NoDisplayTest, SaysOnStandardErrorWhyItsWindowCannotOpen)
{
    TempDir dir;
    const std::string picture = dir.File("picture.bmp");
    const std::string mask = dir.File("mask.bmp");
    ASSERT_TRUE(WriteBitmapCase(picture, "valid"));
    ASSERT_TRUE(WriteBitmapCase(mask, "valid"));
    const ProcessResult result = RunWithoutDisplay({picture, mask}, dir);
    EXPECT_EQ(ConsoleText(kBanner + AnalysisLines(picture, mask) + kLoaded), result.standardOutput);
    const std::string errors = ProgramErrors(result.standardError);
    EXPECT_TRUE(std::regex_match(errors, std::regex("freeglut \\([^\n]*ORVANE2(\\.exe)?\\): [^\n]+\r?\n"))) << errors;
    EXPECT_EQ(1, result.exitStatus);
}

}  // namespace
