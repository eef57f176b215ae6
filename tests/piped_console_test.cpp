// Bitmaps that reach the program through pipes, as a shell hands them on:
// `cat a.bmp | ORVANE2 /dev/stdin b.bmp` and `ORVANE2 <(cat a.bmp) <(cat b.bmp)`.
//
// The shell names the pipes (/dev/stdin, /dev/fd/N); the rest of the output
// is checked byte for byte, with an empty standard error and status 0.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/subprocess.h"
#include "tests/support/case_files.h"
#include "tests/support/console_texts.h"
#include "tests/support/temp_dir.h"

namespace {

class PipedConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteBitmapCase(good_, "valid"));
        ASSERT_TRUE(WriteBitmapCase(eight_, "8-bit"));
        ASSERT_TRUE(WriteBitmapCase(packed_, "compressed"));
        // A colour table's worth of header, as some writers leave.
        ASSERT_TRUE(WriteBitmapCase(tabled_, "colour-table"));
        ASSERT_TRUE(WriteBitmapCase(short_, "ends-one-byte-short"));
    }

    // Runs `script` with bash, the program as $0 and `files` as $1, $2.
    void ExpectShell(const std::string& script, const std::vector<std::string>& files, const std::string& verdict)
    {
        std::vector<std::string> arguments = {"-c", script, ORVANE2_PROGRAM};
        arguments.insert(arguments.end(), files.begin(), files.end());
        const ProcessResult result = RunProcess("/bin/bash", arguments);
        std::smatch names;
        const std::regex analysis("Analyse du fichier image  : (.*)\\.\\.\\.\\n"
                                  "Analyse du fichier masque : (.*)\\.\\.\\.\\n");
        ASSERT_TRUE(std::regex_search(result.standardOutput, names, analysis)) << result.standardOutput;
        EXPECT_EQ(kBanner + AnalysisLines(names[1], names[2]) + verdict, result.standardOutput);
        EXPECT_EQ("", result.standardError);
        EXPECT_EQ(0, result.exitStatus);
    }

    TempDir dir_;
    const std::string good_ = dir_.File("good.bmp");
    const std::string eight_ = dir_.File("eight.bmp");
    const std::string packed_ = dir_.File("packed.bmp");
    const std::string tabled_ = dir_.File("tabled.bmp");
    const std::string short_ = dir_.File("short.bmp");
};

const char kSubstituted[] = "exec \"$0\" <(cat \"$1\") <(cat \"$2\")";
const char kStandardInput[] = "cat \"$1\" | exec \"$0\" /dev/stdin \"$2\"";

// A piped picture that passes is judged on to the mask: the mask's own
// fault is reported, not a resolution the pipe could not be measured for.
TEST_F(PipedConsoleTest, JudgesThePairBehindAPipedPicture)
{
    ExpectShell(kSubstituted, {good_, eight_}, kBadDepth);
    ExpectShell(kSubstituted, {tabled_, packed_}, kCompressed);
    ExpectShell(kStandardInput, {good_, packed_}, kCompressed);
}

TEST_F(PipedConsoleTest, ReportsThePicturesOwnFault)
{
    ExpectShell(kSubstituted, {eight_, good_}, kBadDepth);
    ExpectShell(kStandardInput, {packed_, good_}, kCompressed);
}

TEST_F(PipedConsoleTest, RefusesAPipeThatEndsEarly)
{
    ExpectShell(kSubstituted, {short_, good_}, kBadResolution);
    ExpectShell(kSubstituted, {good_, short_}, kBadResolution);
    ExpectShell("exec \"$0\" /dev/stdin \"$1\" </dev/null", {good_}, kBadResolution);
}

}  // namespace
