// Each line the program prints reaches standard output as it is printed,
// also when standard output is a pipe or a file: while the program waits
// for a FIFO's writer, the banner and both analysis lines can already be
// read, and stopping the program there loses none of them.
#include <signal.h>
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "common/bitmap_writer.h"
#include "tests/support/console_texts.h"
#include "tests/support/fed_process.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kLinesTimeoutMs = 10000;
constexpr int kExitTimeoutMs = 10000;

TEST(LinesAtOnceTest, AnalysisLinesShowWhileTheProgramWaitsForAFifo)
{
    TempDir dir;
    const std::string fifo = dir.File("picture.fifo");
    const std::string mask = dir.File("mask.bmp");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    ASSERT_TRUE(WriteFileBytes(mask, BitmapBytes(BitmapHeader(), CellColour)));

    RunningProcess process;
    ASSERT_TRUE(StartProcessOnInput(ORVANE2_PROGRAM, {fifo, mask}, -1, process));
    const std::string lines = kBanner + AnalysisLines(fifo, mask);
    EXPECT_EQ(lines, OutputOnceItReads(process, lines, kLinesTimeoutMs));
    EXPECT_TRUE(IsRunning(process)) << "nothing has written into the FIFO yet";

    // Ctrl-C while it waits: what was printed stays printed.
    kill(process.pid, SIGINT);
    const ProcessResult result = WaitForExit(process, kExitTimeoutMs);
    EXPECT_EQ(SIGINT, result.terminatingSignal);
    EXPECT_EQ(lines, result.standardOutput);
    EXPECT_EQ("", result.standardError);
}

}  // namespace
