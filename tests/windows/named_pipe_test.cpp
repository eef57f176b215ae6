// The Windows program given a named pipe as its picture, as a person does
// with a program that writes into one: a stream that cannot seek, so it is
// read through to the end of its pixels, and the pair's verdict is the one
// the same bytes give in a file. Run under wine through pipe_server.exe,
// which serves the bitmap.
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/bitmap_writer.h"
#include "common/subprocess.h"
#include "tests/support/console_texts.h"
#include "tests/support/program_under_test.h"
#include "tests/support/temp_dir.h"

namespace {

// The mask is a file with the wrong bit depth: its verdict shows only once
// every pixel of the picture has come through the pipe.
TEST(NamedPipeTest, PictureFromAPipeGivesTheVerdictOfTheSameFile)
{
    TempDir dir;
    const std::string picture = dir.File("picture.bmp");
    ASSERT_TRUE(WriteFileBytes(picture, BitmapBytes(BitmapHeader(), CellColour)));
    BitmapHeader eightBit;
    eightBit.bitCount = 8;
    const std::string mask = dir.File("mask.bmp");
    ASSERT_TRUE(WriteFileBytes(mask, BitmapBytes(eightBit, CellColour)));
    const std::string pipe = "\\\\.\\pipe\\orvane2-test-" + std::to_string(getpid());

    const ProcessResult fromFile = RunProgram({picture, mask});
    ASSERT_EQ(ConsoleText(kBanner + AnalysisLines(picture, mask) + kBadDepth), fromFile.standardOutput);

    const ProcessResult fromPipe = RunProcess(WINE_PROGRAM, {PIPE_SERVER, pipe, picture, ORVANE2_EXE, pipe, mask});
    EXPECT_EQ(ConsoleText(kBanner + AnalysisLines(pipe, mask) + kBadDepth), fromPipe.standardOutput);
    EXPECT_EQ("", ProgramErrors(fromPipe.standardError));
    EXPECT_EQ(0, fromPipe.exitStatus);
}

}  // namespace
