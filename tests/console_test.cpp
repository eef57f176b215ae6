// The program as a person starts it from a shell: exact standard output,
// an empty standard error and status 0 on every path that ends at the console.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/bitmap_writer.h"
#include "tests/support/case_files.h"
#include "tests/support/console_texts.h"
#include "tests/support/program_under_test.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ConsoleTest, PrintsUsageForAnyArgumentCountButTwo)
{
    const std::vector<std::vector<std::string>> counts = {{}, {"a.bmp"}, {"a.bmp", "b.bmp", "c.bmp"}};
    for (const auto& arguments : counts) {
        SCOPED_TRACE(arguments.size());
        ExpectConsole(arguments, kBanner + kUsage);
    }
}

TEST(ConsoleTest, PrintsOneVerdictPerFailure)
{
    TempDir dir;
    const std::string good = dir.File("good.bmp");
    ASSERT_TRUE(WriteBitmapCase(good, "valid"));
    const struct {
        const char* name;
        const std::string& verdict;
    } cases[] = {
        {"width255", kBadResolution},
        {"8-bit", kBadDepth},
        {"compressed", kCompressed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string faulty = dir.File(std::string(c.name) + ".bmp");
        ASSERT_TRUE(WriteBitmapCase(faulty, c.name));
        ExpectConsole({faulty, good}, kBanner + AnalysisLines(faulty, good) + c.verdict);
        ExpectConsole({good, faulty}, kBanner + AnalysisLines(good, faulty) + c.verdict);
    }
    const std::string missing = dir.File("missing.bmp");
    ExpectConsole({missing, good}, kBanner + AnalysisLines(missing, good) + kNotFound);
    ExpectConsole({good, missing}, kBanner + AnalysisLines(good, missing) + kNotFound);
}

TEST(ConsoleTest, EchoesPathsLiterally)
{
    TempDir dir;
    const std::string odd = dir.File("100% %s %n relief.bmp");
    ASSERT_TRUE(WriteFileBytes(odd, "not a bitmap"));
    const std::string missing = dir.File("pas la\\ %d.bmp");
    ExpectConsole({odd, missing}, kBanner + AnalysisLines(odd, missing) + kBadResolution);
}

// Where the platforms differ: 64-bit seeks (an offset past 2 or 4 GiB must
// not wrap around to the pixels that follow the header) and directories.
TEST(ConsoleTest, RefusesOffsetsBeyondTheFileAndDirectories)
{
    TempDir dir;
    const std::string good = dir.File("good.bmp");
    ASSERT_TRUE(WriteBitmapCase(good, "valid"));
    // Each a whole picture right after the header, which names a far offset.
    for (const char* name : {"offset-past-2-gib", "offset-far-beyond-end"}) {
        SCOPED_TRACE(name);
        const std::string far = dir.File("far.bmp");
        ASSERT_TRUE(WriteBitmapCase(far, name));
        ExpectConsole({far, good}, kBanner + AnalysisLines(far, good) + kBadResolution);
        ExpectConsole({good, far}, kBanner + AnalysisLines(good, far) + kBadResolution);
    }
    const std::string folder = dir.File("folder.bmp");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    ExpectConsole({folder, good}, kBanner + AnalysisLines(folder, good) + kNotFound);
    ExpectConsole({good, folder}, kBanner + AnalysisLines(good, folder) + kNotFound);
}

}  // namespace
