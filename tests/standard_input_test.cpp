// Standard input named as a path: both bitmaps one after the other down one
// pipe, however the writer cuts its writes, and a socket as standard input.
// Standard output is checked byte for byte; a refused pair must also leave
// standard error empty and end with status 0, a loaded one must go on to
// its window.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/bitmap_writer.h"
#include "tests/support/console_texts.h"
#include "tests/support/fed_process.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kVerdictTimeoutMs = 20000;  // generous: a byte per write is slow
constexpr int kExitTimeoutMs = 10000;

std::string Bitmap(void (*change)(BitmapHeader&))
{
    BitmapHeader header;
    change(header);
    return BitmapBytes(header, CellColour);
}

const std::string kGood = Bitmap([](BitmapHeader&) {});
const std::string kEightBit = Bitmap([](BitmapHeader& h) { h.bitCount = 8; });
const std::string kPacked = Bitmap([](BitmapHeader& h) { h.compression = 1; });
// Pixels after a colour table's worth of header: skipped, not sought.
const std::string kTabled = Bitmap([](BitmapHeader& h) { h.pixelOffset = 1078; });

class StandardInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writer whose reader has gone gets an error, not a signal.
        signal(SIGPIPE, SIG_IGN);
    }

    // Starts the program with `input` as standard input while a writer
    // puts `bytes` into `feed` in pieces of `piece` bytes, and checks what
    // it prints. The program's own end of `input` is closed here.
    void ExpectVerdict(const std::vector<std::string>& arguments, int input, int feed, const std::string& bytes,
                       std::size_t piece, const std::string& verdict)
    {
        RunningProcess process;
        const bool started = StartProcessOnInput(ORVANE2_PROGRAM, arguments, input, process);
        close(input);
        std::thread writer([feed, &bytes, piece] {
            WriteAll(feed, bytes, piece);
            close(feed);
        });
        if (!started) {
            writer.join();
            FAIL() << "the program cannot be started";
        }
        const std::string expected = kBanner + AnalysisLines(arguments[0], arguments[1]) + verdict;
        EXPECT_EQ(expected, OutputOnceItReads(process, expected, kVerdictTimeoutMs));
        if (verdict == kLoaded) {
            EXPECT_TRUE(IsRunning(process)) << "a loaded pair opens the window and waits there";
            WaitForExit(process, 0);  // ends it
        } else {
            const ProcessResult result = WaitForExit(process, kExitTimeoutMs);
            EXPECT_EQ("", result.standardError);
            EXPECT_EQ(0, result.exitStatus);
        }
        writer.join();
    }

    TempDir dir_;
};

struct PipedPair {
    const char* name;
    const std::string& picture;
    const std::string& mask;
    const std::string& verdict;
};

// The mask's verdict can only come out right when its stream begins at the
// mask's first byte, right after the picture's last pixel.
const PipedPair kPairs[] = {
    {"GoodPair", kGood, kGood, kLoaded},
    {"MasksOwnFault", kGood, kEightBit, kBadDepth},
    {"PictureWithColourTableThenFaultyMask", kTabled, kPacked, kCompressed},
    {"PicturesOwnFault", kPacked, kGood, kCompressed},
};

TEST_F(StandardInputTest, OnePipeGivesTheSameVerdictHoweverItsWriterCutsIt)
{
    // A byte at a time, a page, odd pieces that straddle both headers, and
    // exactly one bitmap per write.
    const std::size_t pieces[] = {1, 4096, 4093, 65537, kGood.size()};
    for (const PipedPair& pair : kPairs) {
        for (const std::size_t piece : pieces) {
            SCOPED_TRACE(std::string(pair.name) + ", pieces of " + std::to_string(piece) + " bytes");
            int ends[2];
            ASSERT_EQ(0, pipe2(ends, O_CLOEXEC));
            ExpectVerdict({"/dev/stdin", "/dev/stdin"}, ends[0], ends[1], pair.picture + pair.mask, piece,
                          pair.verdict);
        }
    }
}

// A socket cannot be opened again by its name, as a pipe can: the program
// reads standard input from the descriptor it was given, whichever of its
// names is used.
TEST_F(StandardInputTest, ReadsASocketGivenAsStandardInput)
{
    const std::string maskFile = dir_.File("packed.bmp");
    ASSERT_TRUE(WriteFileBytes(maskFile, kPacked));
    const struct {
        std::vector<std::string> arguments;
        std::string bytes;
        const std::string& verdict;
    } cases[] = {
        {{"/dev/stdin", "/dev/stdin"}, kGood + kGood, kLoaded},
        {{"/dev/stdin", "/dev/stdin"}, kGood + kEightBit, kBadDepth},
        {{"/dev/fd/0", maskFile}, kGood, kCompressed},
        {{"/proc/self/fd/0", "/dev/stdin"}, kGood + kPacked, kCompressed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        int ends[2];
        ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends));
        ExpectVerdict(c.arguments, ends[0], ends[1], c.bytes, 4096, c.verdict);
    }
}

// Closed standard input is a file that cannot be opened.
TEST_F(StandardInputTest, FindsNoFileOnClosedStandardInput)
{
    const std::string good = dir_.File("good.bmp");
    ASSERT_TRUE(WriteFileBytes(good, kGood));
    // As the mask, the name must not reach the picture, opened first.
    for (const char* name : {"/dev/stdin", "/dev/fd/0", "/proc/self/fd/0"}) {
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{name, good}, std::vector<std::string>{good, name}}) {
            SCOPED_TRACE(arguments[0] + " " + arguments[1]);
            RunningProcess process;
            ASSERT_TRUE(StartProcessOnInput(ORVANE2_PROGRAM, arguments, -1, process));
            const ProcessResult result = WaitForExit(process, kExitTimeoutMs);
            EXPECT_EQ(kBanner + AnalysisLines(arguments[0], arguments[1]) + kNotFound, result.standardOutput);
            EXPECT_EQ("", result.standardError);
            EXPECT_EQ(0, result.exitStatus);
        }
    }
}

}  // namespace
