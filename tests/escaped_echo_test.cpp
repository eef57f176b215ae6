// A path's control bytes are echoed in a visible form, so that a file name
// cannot move the cursor, retitle or clear the terminal, or start a line
// that looks like the program's own. Every other byte is echoed as it is.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/subprocess.h"
#include "tests/support/console_texts.h"

namespace {

TEST(EscapedEchoTest, ShowsControlBytesAndLeavesEveryOtherByteAsGiven)
{
    const struct {
        const char* name;
        std::string path;
        std::string echoed;
    } cases[] = {
        {"NewLineForgingAVerdict", "a.bmp\nAnalyse terminee.\n", "a.bmp\\nAnalyse terminee.\\n"},
        {"TerminalTitleAndClearScreen", "\x1b]2;pris\x07\x1b[2J.bmp", "\\x1b]2;pris\\x07\\x1b[2J.bmp"},
        {"TabAndCarriageReturn", "a\tb\rc.bmp", "a\\tb\\rc.bmp"},
        {"LowestHighestAndDelete", "\x01\x1f\x7f.bmp", "\\x01\\x1f\\x7f.bmp"},
        {"PlainUtf8", "île été \xe2\x80\x94 relief.bmp", "île été \xe2\x80\x94 relief.bmp"},
        {"PercentSigns", "100% %s %n %x.bmp", "100% %s %n %x.bmp"},
        {"BackslashesStayAsTyped", "c:\\x1b\\n\\\\.bmp", "c:\\x1b\\n\\\\.bmp"},
        {"SpaceAndTilde", " ~ .bmp", " ~ .bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Missing files: the echo is checked for the picture and the mask.
        const std::string mask = "/nonexistent/" + c.path;
        const ProcessResult result = RunProcess(ORVANE2_PROGRAM, {c.path, mask});
        EXPECT_EQ(kBanner + AnalysisLines(c.echoed, "/nonexistent/" + c.echoed) + kNotFound, result.standardOutput);
        EXPECT_EQ("", result.standardError);
        EXPECT_EQ(0, result.exitStatus);
    }
}

}  // namespace
