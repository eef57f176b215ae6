#include "relief/bitmap_pair_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "common/bitmap_cases.h"
#include "common/bitmap_writer.h"
#include "common/memory_stream.h"
#include "tests/support/fed_process.h"
#include "tests/support/temp_dir.h"

namespace {

Rgb MaskColour(int, int)
{
    return Rgb{30, 60, 90};
}

std::string GoodBitmap()
{
    return BitmapBytes(BitmapHeader(), CellColour);
}

// Writes all of `bytes` to `fd`, then closes it. Stops early when the
// reader has gone, which a test that fails a load leaves behind.
void WriteAndClose(int fd, const std::string& bytes)
{
    WriteAll(fd, bytes);
    close(fd);
}

// A real pipe fed by a writer thread, reached through its /dev/fd path, as a
// shell's process substitution hands it to a program.
class PipeFeed {
public:
    explicit PipeFeed(const std::string& bytes)
    {
        // A writer whose reader has gone gets an error, not a signal.
        std::signal(SIGPIPE, SIG_IGN);
        int ends[2] = {-1, -1};
        EXPECT_EQ(0, pipe(ends));
        readEnd_ = ends[0];
        writer_ = std::thread(WriteAndClose, ends[1], bytes);
    }
    ~PipeFeed()
    {
        // The last read end: a writer still waiting on a full pipe ends.
        close(readEnd_);
        writer_.join();
    }
    PipeFeed(const PipeFeed&) = delete;
    PipeFeed& operator=(const PipeFeed&) = delete;

    std::string Path() const { return "/dev/fd/" + std::to_string(readEnd_); }

private:
    int readEnd_;
    std::thread writer_;
};

enum class Transport {
    File,          // files on disk, by path
    Pipe,          // pipes with a writer, by path
    MemoryStream,  // in-memory streams handed to LoadBitmapStreams
};

// Names the transport in test names and wherever GoogleTest prints the
// parameter, as in a failure's "GetParam() = Pipe".
void PrintTo(Transport transport, std::ostream* out)
{
    switch (transport) {
    case Transport::File:
        *out << "File";
        return;
    case Transport::Pipe:
        *out << "Pipe";
        return;
    case Transport::MemoryStream:
        *out << "MemoryStream";
        return;
    }
    *out << "Unknown";
}

// Loads a pair into reliefGrid the way `transport` delivers it.
LoadResult LoadThrough(Transport transport, const TempDir& dir, std::string image, std::string mask)
{
    switch (transport) {
    case Transport::File: {
        const std::string imagePath = dir.File("image.bmp");
        const std::string maskPath = dir.File("mask.bmp");
        EXPECT_TRUE(WriteFileBytes(imagePath, image));
        EXPECT_TRUE(WriteFileBytes(maskPath, mask));
        return LoadBitmapPair(imagePath.c_str(), maskPath.c_str());
    }
    case Transport::Pipe: {
        const PipeFeed imageFeed(image);
        const PipeFeed maskFeed(mask);
        return LoadBitmapPair(imageFeed.Path().c_str(), maskFeed.Path().c_str());
    }
    case Transport::MemoryStream: {
        std::FILE* imageStream = OpenMemoryStream(image.data(), image.size());
        std::FILE* maskStream = OpenMemoryStream(mask.data(), mask.size());
        EXPECT_NE(nullptr, imageStream);
        EXPECT_NE(nullptr, maskStream);
        const LoadResult result = LoadBitmapStreams(imageStream, maskStream, reliefGrid);
        std::fclose(imageStream);
        std::fclose(maskStream);
        return result;
    }
    }
    return static_cast<LoadResult>(LoadOk + 1);  // no code at all: fails every expectation
}

bool SameGrid(const ReliefGrid& a, const ReliefGrid& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class ReaderTest : public ::testing::TestWithParam<Transport> {
protected:
    LoadResult Load(const std::string& image, const std::string& mask)
    {
        return LoadThrough(GetParam(), dir_, image, mask);
    }

    TempDir dir_;
};

// The shared table, made once for the whole program.
const std::vector<BitmapCase>& Cases()
{
    static const std::vector<BitmapCase> cases = BitmapCases(CellColour);
    return cases;
}

// A case of the table through a transport, as picture (true) or as mask.
using CaseUse = std::tuple<Transport, std::size_t, bool>;

// File_Width255_AsPicture: the table's names are lower case with hyphens.
std::string CaseUseName(const ::testing::TestParamInfo<CaseUse>& named)
{
    const auto [transport, index, asPicture] = named.param;
    std::string name = ::testing::PrintToString(transport) + "_";
    bool wordStart = true;
    for (const char* at = Cases()[index].name; *at != '\0'; ++at) {
        if (*at == '-') {
            wordStart = true;
            continue;
        }
        name += wordStart ? char(std::toupper(static_cast<unsigned char>(*at))) : *at;
        wordStart = false;
    }
    return name + (asPicture ? "_AsPicture" : "_AsMask");
}

class ReaderCaseTest : public ::testing::TestWithParam<CaseUse> {
protected:
    TempDir dir_;
    static ReliefGrid filled_;
    static ReliefGrid fromFile_;
};

ReliefGrid ReaderCaseTest::filled_;
ReliefGrid ReaderCaseTest::fromFile_;

// Each case as picture and as mask next to a valid partner: the code it must
// give, a grid left byte for byte as it was on failure, and on success the
// very grid that files with the same bytes give.
TEST_P(ReaderCaseTest, JudgesTheCaseAsFilesDo)
{
    const auto [transport, index, asPicture] = GetParam();
    const BitmapCase& c = Cases()[index];
    const std::string good = GoodBitmap();
    const std::string& image = asPicture ? c.bytes : good;
    const std::string& mask = asPicture ? good : c.bytes;
    // A grid unlike any case's, to see whether a failed load touched it.
    const std::string white = BitmapBytes(BitmapHeader(), [](int, int) { return Rgb{255, 255, 255}; });
    ASSERT_EQ(LoadOk, LoadThrough(Transport::File, dir_, white, BitmapBytes(BitmapHeader(), MaskColour)));
    std::memcpy(&filled_, &reliefGrid, sizeof filled_);
    if (c.expected == LoadOk) {
        ASSERT_EQ(LoadOk, LoadThrough(Transport::File, dir_, image, mask));
        std::memcpy(&fromFile_, &reliefGrid, sizeof fromFile_);
        std::memcpy(&reliefGrid, &filled_, sizeof reliefGrid);
    }
    EXPECT_EQ(c.expected, LoadThrough(transport, dir_, image, mask));
    EXPECT_TRUE(SameGrid(c.expected == LoadOk ? fromFile_ : filled_, reliefGrid));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderCaseTest,
                         ::testing::Combine(::testing::Values(Transport::File, Transport::Pipe,
                                                              Transport::MemoryStream),
                                            ::testing::Range(std::size_t(0), Cases().size()), ::testing::Bool()),
                         CaseUseName);

TEST_P(ReaderTest, JudgesThePictureBeforeTheMask)
{
    const std::string eightBit = BitmapWithHeader(CellColour, [](BitmapHeader& h) { h.bitCount = 8; });
    const std::string compressed = BitmapWithHeader(CellColour, [](BitmapHeader& h) { h.compression = 1; });
    // Only reading a pipe tells that its pixels are short, and that is still
    // the picture's fault, reported before the mask is looked at.
    const std::string shortPixels = CutBitmap(GoodBitmap(), 54 + kBitmapPixelBytes - 1);
    EXPECT_EQ(LoadBadBitDepth, Load(eightBit, compressed));
    EXPECT_EQ(LoadCompressed, Load(compressed, eightBit));
    EXPECT_EQ(LoadBadResolution, Load(shortPixels, eightBit));
}

TEST_P(ReaderTest, FillsPositionsColoursAndHeights)
{
    ASSERT_EQ(LoadOk, Load(GoodBitmap(), BitmapBytes(BitmapHeader(), MaskColour)));
    EXPECT_FLOAT_EQ(-50.0f, GridCell(reliefGrid, 0, 0).x);
    EXPECT_FLOAT_EQ(-50.0f, GridCell(reliefGrid, 0, 0).y);
    EXPECT_FLOAT_EQ(50.0f, GridCell(reliefGrid, 255, 255).x);
    EXPECT_FLOAT_EQ(50.0f, GridCell(reliefGrid, 255, 255).y);
    for (int c = 0; c < kGridSize; ++c) {
        const ReliefVertex& cell = GridCell(reliefGrid, c, 77);
        EXPECT_FLOAT_EQ(float(c / 255.0 * 100 - 50), cell.x) << c;
        EXPECT_FLOAT_EQ(float(77 / 255.0 * 100 - 50), cell.y) << c;
    }
    // Column-major storage: the cell after (3, 200) is (3, 201).
    EXPECT_EQ(&GridCell(reliefGrid, 3, 201), &GridCell(reliefGrid, 3, 200) + 1);
    // Stored blue, green, red: red carries the column, green the row.
    const ReliefVertex& cell = GridCell(reliefGrid, 40, 200);
    EXPECT_FLOAT_EQ(40 / 255.0f, cell.red);
    EXPECT_FLOAT_EQ(200 / 255.0f, cell.green);
    EXPECT_FLOAT_EQ(kCellBlue / 255.0f, cell.blue);
    EXPECT_NEAR(0.2353, cell.z, 1e-4);

    const std::string mask = BitmapBytes(BitmapHeader(), [](int column, int) {
        return column < 128 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    });
    ASSERT_EQ(LoadOk, Load(GoodBitmap(), mask));
    EXPECT_FLOAT_EQ(1.0f, GridCell(reliefGrid, 0, 9).z);
    EXPECT_FLOAT_EQ(0.0f, GridCell(reliefGrid, 200, 9).z);
}

// Every mask pixel there can be, 256 masks of 65,536 different pixels: the
// height is the mean of the three channels over 255, worked out in double
// and stored as a float.
TEST(ReaderHeightTest, GivesEveryMaskPixelTheMeanOfItsChannels)
{
    TempDir dir;
    int wrong = 0;
    for (int red = 0; red < 256 && wrong == 0; ++red) {
        const std::string mask = BitmapBytes(BitmapHeader(), [red](int column, int row) {
            return Rgb{std::uint8_t(red), std::uint8_t(column), std::uint8_t(row)};
        });
        ASSERT_EQ(LoadOk, LoadThrough(Transport::MemoryStream, dir, GoodBitmap(), mask));
        for (int column = 0; column < kGridSize; ++column) {
            for (int row = 0; row < kGridSize; ++row) {
                const float expected = float((red / 255.0 + column / 255.0 + row / 255.0) / 3.0);
                const float actual = GridCell(reliefGrid, column, row).z;
                if (expected != actual && ++wrong <= 5) {
                    ADD_FAILURE() << "mask pixel (" << red << ", " << column << ", " << row << "): height " << actual
                                  << ", expected " << expected;
                }
            }
        }
    }
    EXPECT_EQ(0, wrong);
}

TEST_P(ReaderTest, ReadsPixelsFromTheOffsetTheHeaderGives)
{
    const struct {
        std::uint32_t offset;
        size_t pixelsAt;
    } cases[] = {{54, 54}, {122, 122}, {138, 138}, {54 + 1024, 54 + 1024}, {0, 54}, {40, 54}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        BitmapHeader header;
        header.pixelOffset = c.offset;
        std::string bytes = BitmapBytes(header, CellColour);
        ASSERT_EQ(c.pixelsAt + kBitmapPixelBytes, bytes.size());
        // Junk where a shorter header would have put pixels.
        for (size_t i = 54; i < c.pixelsAt; ++i) {
            bytes[i] = char(0xEE);
        }
        ASSERT_EQ(LoadOk, Load(bytes, GoodBitmap()));
        EXPECT_FLOAT_EQ(0.0f, GridCell(reliefGrid, 0, 0).red);
        EXPECT_FLOAT_EQ(13 / 255.0f, GridCell(reliefGrid, 13, 0).red);
        EXPECT_FLOAT_EQ(255 / 255.0f, GridCell(reliefGrid, 255, 255).red);
        EXPECT_FLOAT_EQ(255 / 255.0f, GridCell(reliefGrid, 255, 255).green);
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, ReaderTest,
                         ::testing::Values(Transport::File, Transport::Pipe, Transport::MemoryStream),
                         ::testing::PrintToStringParamName());

TEST(ReaderPathTest, RejectsMissingFilesAndDirectories)
{
    TempDir dir;
    const std::string good = dir.File("good.bmp");
    ASSERT_TRUE(WriteFileBytes(good, GoodBitmap()));
    const std::string missing = dir.File("missing.bmp");
    const std::string eightBit = dir.File("eight.bmp");
    ASSERT_TRUE(WriteFileBytes(eightBit, BitmapWithHeader(CellColour, [](BitmapHeader& h) { h.bitCount = 8; })));
    EXPECT_EQ(LoadFileNotFound, LoadBitmapPair(missing.c_str(), good.c_str()));
    EXPECT_EQ(LoadFileNotFound, LoadBitmapPair(good.c_str(), missing.c_str()));
    EXPECT_EQ(LoadFileNotFound, LoadBitmapPair(dir.path().c_str(), good.c_str()));
    EXPECT_EQ(LoadFileNotFound, LoadBitmapPair(good.c_str(), dir.path().c_str()));
    // A faulty picture is reported without the mask ever being opened.
    EXPECT_EQ(LoadBadBitDepth, LoadBitmapPair(eightBit.c_str(), missing.c_str()));
}

TEST(ReaderPathTest, ReadsTheSameFileAsPictureAndMask)
{
    TempDir dir;
    const std::string image = dir.File("same.bmp");
    ASSERT_TRUE(WriteFileBytes(image, GoodBitmap()));
    ASSERT_EQ(LoadOk, LoadBitmapPair(image.c_str(), image.c_str()));
    EXPECT_FLOAT_EQ(float((10 + 20 + kCellBlue) / 255.0 / 3), GridCell(reliefGrid, 10, 20).z);
}

// Writes `bytes` into the FIFO at `path` once the test has had time to start
// reading; opening it for writing waits for the reader.
void FeedFifoLater(const std::string& path, const std::string& bytes)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int fd = open(path.c_str(), O_WRONLY);
    if (fd >= 0) {
        WriteAndClose(fd, bytes);
    }
}

TEST(ReaderPathTest, WaitsForTheWriterOfAFifo)
{
    std::signal(SIGPIPE, SIG_IGN);
    TempDir dir;
    const std::string imagePath = dir.File("image.fifo");
    const std::string maskPath = dir.File("mask.fifo");
    ASSERT_EQ(0, mkfifo(imagePath.c_str(), 0600));
    ASSERT_EQ(0, mkfifo(maskPath.c_str(), 0600));
    std::thread imageWriter(FeedFifoLater, imagePath, GoodBitmap());
    std::thread maskWriter(FeedFifoLater, maskPath, BitmapBytes(BitmapHeader(), MaskColour));

    // A reader that did not wait would find both FIFOs empty and ended.
    EXPECT_EQ(LoadOk, LoadBitmapPair(imagePath.c_str(), maskPath.c_str()));
    EXPECT_NEAR(0.2353, GridCell(reliefGrid, 40, 1).z, 1e-4);

    // Releases a writer the reader never met, should the load have failed.
    for (const std::string& path : {imagePath, maskPath}) {
        close(open(path.c_str(), O_RDONLY | O_NONBLOCK));
    }
    imageWriter.join();
    maskWriter.join();
}

}  // namespace
