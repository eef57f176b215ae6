// The Windows program in a console window, as a person sees it: started as
// Explorer starts it, in a console of its own, its last message stays on
// screen until Enter; started in a shared console, as from a command prompt,
// it never waits. File names show as their own characters on the console.
// Run under wine through console_host.exe, which reads the console's screen.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/bitmap_writer.h"
#include "common/subprocess.h"
#include "tests/support/console_texts.h"
#include "tests/support/program_under_test.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kWaitLine = "Appuyez sur Entree pour fermer cette fenetre.\n";

// The host's report: the console's lines, then what became of the program.
std::string HostReport(const std::string& console, const std::vector<std::string>& arguments, int settleMs)
{
    std::vector<std::string> all = {CONSOLE_HOST, console, std::to_string(settleMs), ORVANE2_EXE};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const ProcessResult result = RunProcess(WINE_PROGRAM, all);
    EXPECT_EQ(0, result.exitStatus);
    EXPECT_EQ("", ProgramErrors(result.standardError));
    return result.standardOutput;
}

// Under wine the program takes about 2 s to its first line here. A host
// that looks too early is counted among the console's processes and
// changes what it sees, so a report that differs from `expected` is asked
// for once more with a much longer settle time before it counts: a real
// fault gives the same report both times.
std::string HostReport(const std::string& console, const std::vector<std::string>& arguments,
                       const std::string& expected)
{
    const std::string first = HostReport(console, arguments, 8000);
    return first == expected ? first : HostReport(console, arguments, 25000);
}

class ConsoleWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        good_ = dir_.File("good.bmp");
        ASSERT_TRUE(WriteFileBytes(good_, BitmapBytes(BitmapHeader(), CellColour)));
        BitmapHeader eightBit;
        eightBit.bitCount = 8;
        named_ = dir_.File("岛 Łódź.bmp");
        ASSERT_TRUE(WriteFileBytes(named_, BitmapBytes(eightBit, CellColour)));
    }

    TempDir dir_;
    std::string good_;
    std::string named_;
};

TEST_F(ConsoleWindowTest, OwnConsoleKeepsTheLastMessageUntilEnter)
{
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string screen;
    } cases[] = {
        {"usage", {}, kBanner + kUsage},
        {"refusal", {named_, good_}, kBanner + AnalysisLines(named_, good_) + kBadDepth},
        // Control bytes shown escaped, the letters around them as themselves.
        {"escaped name",
         {dir_.File("岛\x1b[2J.bmp"), good_},
         kBanner + AnalysisLines(dir_.File("岛\\x1b[2J.bmp"), good_) + kNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = c.screen + kWaitLine + "running\nended 0\n";
        EXPECT_EQ(expected, HostReport("own", c.arguments, expected));
    }
}

TEST_F(ConsoleWindowTest, SharedConsoleNeverWaits)
{
    const std::string refused = kBanner + AnalysisLines(named_, good_) + kBadDepth + "ended 0\n";
    EXPECT_EQ(refused, HostReport("shared", {named_, good_}, refused));
    const std::string usage = kBanner + kUsage + "ended 0\n";
    EXPECT_EQ(usage, HostReport("shared", {}, usage));
}

// A good pair opens the viewer and asks for nothing on the console: Enter
// there does not end it.
TEST_F(ConsoleWindowTest, OwnConsoleOpensTheViewerWithoutWaitingLine)
{
    const std::string expected = kBanner + AnalysisLines(good_, good_) + kLoaded + "running\nstill running\n";
    EXPECT_EQ(expected, HostReport("own", {good_, good_}, expected));
}

}  // namespace
