#include "relief/bitmap_pair_reader.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "testkit/bitmap_writer.h"

namespace {

// Each pixel tells where it is stored: red = column, green = row.
Rgb CellColour(int column, int row)
{
    return Rgb{std::uint8_t(column), std::uint8_t(row), 7};
}

Rgb MaskColour(int, int)
{
    return Rgb{30, 60, 90};
}

std::string GoodBitmap()
{
    return BitmapBytes(BitmapHeader(), CellColour);
}

std::string WithHeader(void (*change)(BitmapHeader&))
{
    BitmapHeader header;
    change(header);
    return BitmapBytes(header, CellColour);
}

class ReaderTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir_.File(name);
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }

    LoadResult LoadPair(const std::string& image, const std::string& mask)
    {
        return LoadBitmapPair(Write("image.bmp", image).c_str(), Write("mask.bmp", mask).c_str());
    }

    TempDir dir_;
};

struct HeaderCase {
    const char* name;
    std::string bytes;
    LoadResult expected;
};

std::string Cut(std::string bytes, size_t length)
{
    bytes.resize(length);
    return bytes;
}

// Sets the offset field alone, leaving the pixels where they are.
std::string WithPixelOffsetField(std::string bytes, std::uint32_t offset)
{
    for (int i = 0; i < 4; ++i) {
        bytes[10 + i] = char((offset >> (8 * i)) & 0xFF);
    }
    return bytes;
}

std::vector<HeaderCase> HeaderCases()
{
    return {
        {"Valid", GoodBitmap(), LoadOk},
        {"Width255", WithHeader([](BitmapHeader& h) { h.width = 255; }), LoadBadResolution},
        {"Height512", WithHeader([](BitmapHeader& h) { h.height = 512; }), LoadBadResolution},
        {"TopDown", WithHeader([](BitmapHeader& h) { h.height = -256; }), LoadBadResolution},
        {"WidthHighBitsSet", WithHeader([](BitmapHeader& h) { h.width = 256 + (1 << 16); }), LoadBadResolution},
        {"EightBit", WithHeader([](BitmapHeader& h) { h.bitCount = 8; }), LoadBadBitDepth},
        {"ThirtyTwoBit", WithHeader([](BitmapHeader& h) { h.bitCount = 32; }), LoadBadBitDepth},
        {"BitCountHighByteIgnored", WithHeader([](BitmapHeader& h) { h.bitCount = 0x0118; }), LoadOk},
        {"Compressed", WithHeader([](BitmapHeader& h) { h.compression = 1; }), LoadCompressed},
        {"Bitfields", WithHeader([](BitmapHeader& h) { h.compression = 3; }), LoadCompressed},
        {"NoSignature", WithHeader([](BitmapHeader& h) { h.signature[0] = h.signature[1] = 'X'; }), LoadOk},
        {"Offset122", WithHeader([](BitmapHeader& h) { h.pixelOffset = 122; h.infoHeaderSize = 108; }), LoadOk},
        {"Offset138", WithHeader([](BitmapHeader& h) { h.pixelOffset = 138; h.infoHeaderSize = 124; }), LoadOk},
        {"ColourTable", WithHeader([](BitmapHeader& h) { h.pixelOffset = 54 + 256 * 4; }), LoadOk},
        {"OffsetBelow54", WithHeader([](BitmapHeader& h) { h.pixelOffset = 20; }), LoadOk},
        {"OffsetFarBeyondEnd", WithPixelOffsetField(GoodBitmap(), 0xFFFFFFFFu), LoadBadResolution},
        {"Empty", "", LoadBadResolution},
        {"EndsInsideWidth", Cut(GoodBitmap(), 20), LoadBadResolution},
        {"EndsInsidePlanes", Cut(GoodBitmap(), 27), LoadBadResolution},
        {"EightBitEndsAfterBitCount", Cut(WithHeader([](BitmapHeader& h) { h.bitCount = 8; }), 29), LoadBadBitDepth},
        {"EndsInsideCompression", Cut(GoodBitmap(), 32), LoadBadResolution},
        {"CompressedEndsAfterHeader", Cut(WithHeader([](BitmapHeader& h) { h.compression = 1; }), 34), LoadCompressed},
        {"EndsAfterHeader", Cut(GoodBitmap(), 54), LoadBadResolution},
        {"EndsOneByteShort", Cut(GoodBitmap(), 54 + 256 * 256 * 3 - 1), LoadBadResolution},
        {"LargeHeaderEndsShort",
         Cut(WithHeader([](BitmapHeader& h) { h.pixelOffset = 138; }), 138 + 256 * 256 * 3 - 1), LoadBadResolution},
    };
}

TEST_F(ReaderTest, JudgesEachHeaderCase)
{
    for (const HeaderCase& c : HeaderCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, LoadPair(c.bytes, GoodBitmap())) << "as picture";
        EXPECT_EQ(c.expected, LoadPair(GoodBitmap(), c.bytes)) << "as mask";
    }
}

TEST_F(ReaderTest, RejectsMissingFilesAndDirectories)
{
    const std::string good = Write("good.bmp", GoodBitmap());
    const std::string missing = dir_.File("missing.bmp");
    EXPECT_EQ(LoadFileNotFound, LoadBitmapPair(missing.c_str(), good.c_str()));
    EXPECT_EQ(LoadFileNotFound, LoadBitmapPair(good.c_str(), missing.c_str()));
    EXPECT_EQ(LoadFileNotFound, LoadBitmapPair(dir_.path().c_str(), good.c_str()));
    EXPECT_EQ(LoadFileNotFound, LoadBitmapPair(good.c_str(), dir_.path().c_str()));
}

TEST_F(ReaderTest, JudgesThePictureBeforeOpeningTheMask)
{
    const std::string eightBit = Write("eight.bmp", WithHeader([](BitmapHeader& h) { h.bitCount = 8; }));
    const std::string compressed = Write("packed.bmp", WithHeader([](BitmapHeader& h) { h.compression = 1; }));
    const std::string missing = dir_.File("missing.bmp");
    EXPECT_EQ(LoadBadBitDepth, LoadBitmapPair(eightBit.c_str(), missing.c_str()));
    EXPECT_EQ(LoadBadBitDepth, LoadBitmapPair(eightBit.c_str(), compressed.c_str()));
    EXPECT_EQ(LoadCompressed, LoadBitmapPair(compressed.c_str(), eightBit.c_str()));
}

TEST_F(ReaderTest, FillsPositionsColoursAndHeights)
{
    ASSERT_EQ(LoadOk, LoadPair(GoodBitmap(), BitmapBytes(BitmapHeader(), MaskColour)));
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
    EXPECT_FLOAT_EQ(7 / 255.0f, cell.blue);
    EXPECT_NEAR(0.2353, cell.z, 1e-4);
}

TEST_F(ReaderTest, HeightIsTheMeanBrightnessOfTheMask)
{
    const std::string mask = BitmapBytes(BitmapHeader(), [](int column, int) {
        return column < 128 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    });
    ASSERT_EQ(LoadOk, LoadPair(GoodBitmap(), mask));
    EXPECT_FLOAT_EQ(1.0f, GridCell(reliefGrid, 0, 9).z);
    EXPECT_FLOAT_EQ(0.0f, GridCell(reliefGrid, 200, 9).z);

    // The same file as picture and mask: heights from the picture itself.
    const std::string image = Write("same.bmp", GoodBitmap());
    ASSERT_EQ(LoadOk, LoadBitmapPair(image.c_str(), image.c_str()));
    EXPECT_FLOAT_EQ(float((10 + 20 + 7) / 255.0 / 3), GridCell(reliefGrid, 10, 20).z);
}

TEST_F(ReaderTest, ReadsPixelsFromTheOffsetTheHeaderGives)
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
        ASSERT_EQ(c.pixelsAt + 256 * 256 * 3, bytes.size());
        // Junk where a shorter header would have put pixels.
        for (size_t i = 54; i < c.pixelsAt; ++i) {
            bytes[i] = char(0xEE);
        }
        ASSERT_EQ(LoadOk, LoadPair(bytes, GoodBitmap()));
        EXPECT_FLOAT_EQ(0.0f, GridCell(reliefGrid, 0, 0).red);
        EXPECT_FLOAT_EQ(13 / 255.0f, GridCell(reliefGrid, 13, 0).red);
        EXPECT_FLOAT_EQ(255 / 255.0f, GridCell(reliefGrid, 255, 255).red);
        EXPECT_FLOAT_EQ(255 / 255.0f, GridCell(reliefGrid, 255, 255).green);
    }
}

TEST_F(ReaderTest, FailedLoadLeavesTheGridAsItWas)
{
    ASSERT_EQ(LoadOk, LoadPair(GoodBitmap(), BitmapBytes(BitmapHeader(), MaskColour)));
    static ReliefGrid before;
    std::memcpy(&before, &reliefGrid, sizeof before);
    const std::string white = BitmapBytes(BitmapHeader(), [](int, int) { return Rgb{255, 255, 255}; });
    EXPECT_EQ(LoadBadResolution, LoadPair(white, Cut(white, 54 + 1000)));
    EXPECT_EQ(LoadBadResolution, LoadPair(Cut(white, 100000), white));
    EXPECT_EQ(LoadBadBitDepth, LoadPair(white, WithHeader([](BitmapHeader& h) { h.bitCount = 8; })));
    EXPECT_EQ(0, std::memcmp(&before, &reliefGrid, sizeof before));
}

TEST(ReaderStreamTest, ReadsInMemoryStreamsLikeFiles)
{
    std::string image = GoodBitmap();
    std::string mask = BitmapBytes(BitmapHeader(), MaskColour);
    std::FILE* imageStream = fmemopen(image.data(), image.size(), "rb");
    std::FILE* maskStream = fmemopen(mask.data(), mask.size(), "rb");
    ASSERT_NE(nullptr, imageStream);
    ASSERT_NE(nullptr, maskStream);
    static ReliefGrid grid;
    EXPECT_EQ(LoadOk, LoadBitmapStreams(imageStream, maskStream, grid));
    EXPECT_FLOAT_EQ(40 / 255.0f, GridCell(grid, 40, 1).red);
    EXPECT_NEAR(0.2353, GridCell(grid, 40, 1).z, 1e-4);
    std::fclose(imageStream);
    std::fclose(maskStream);

    // A stream that ends inside the pixels, with nothing read before it.
    std::string shortMask = mask.substr(0, 54 + 300);
    imageStream = fmemopen(image.data(), image.size(), "rb");
    maskStream = fmemopen(shortMask.data(), shortMask.size(), "rb");
    EXPECT_EQ(LoadBadResolution, LoadBitmapStreams(imageStream, maskStream, grid));
    std::fclose(imageStream);
    std::fclose(maskStream);
}

}  // namespace
