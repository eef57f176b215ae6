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

// With no display to open it on, the toolkit says in one line why there is
// no window, after the verdict, and the program ends with status 1.
TEST(NoDisplayTest, SaysOnStandardErrorWhyItsWindowCannotOpen)
{
    TempDir dir;
    const std::string picture = dir.File("picture.bmp");
    const std::string mask = dir.File("mask.bmp");
    ASSERT_TRUE(WriteBitmapCase(picture, "valid"));
    ASSERT_TRUE(WriteBitmapCase(mask, "valid"));
    const char* display = std::getenv("DISPLAY");
    const std::string kept = display ? display : "";
    unsetenv("DISPLAY");
    const ProcessResult result = RunProgram({picture, mask});
    if (display) {
        setenv("DISPLAY", kept.c_str(), 1);
    }
    EXPECT_EQ(ConsoleText(kBanner + AnalysisLines(picture, mask) + kLoaded), result.standardOutput);
    const std::string errors = ProgramErrors(result.standardError);
    EXPECT_TRUE(std::regex_match(errors, std::regex("freeglut \\([^\n]*ORVANE2(\\.exe)?\\): [^\n]+\r?\n"))) << errors;
    EXPECT_EQ(1, result.exitStatus);
}

}  // namespace
