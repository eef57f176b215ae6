// The Windows program's icon, as tools/make_icon draws it from a picture:
// a valid .ico whose every image shows the picture at its own size.
#include <zlib.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "common/bitmap_writer.h"
#include "common/subprocess.h"
#include "tests/support/temp_dir.h"

namespace {

// Takes the bytes from last to first, so the byte at the highest offset ends up most significant:
// 00 01 gives 1, then 1 << 8 | 0 = 256. A count above 4 would push the leading bytes out of a
// 32-bit result. Reading past the end makes at() throw, which fails the test instead of returning
// a stray value.
unsigned Little(const std::string& bytes, std::size_t at, int count)
{
    unsigned value = 0;
    for (int i = count - 1; i >= 0; --i) {
        // Without the cast, a char of 0x80 or more could be negative and its sign bits would
        // overwrite the bytes already gathered.
        value = value << 8 | std::uint8_t(bytes.at(at + std::size_t(i)));
    }
    return value;
}

// Four quadrants of their own colour (rows counted from the bottom, as stored).
Rgb Quadrant(int column, int row)
{
    // Both tests draw their picture with this function and also ask it for the expected colours,
    // so the split at 128 has to stay well away from the points they sample.
    const bool right = column >= 128;
    const bool top = row >= 128;
    if (top) {
        return right ? Rgb{250, 250, 0} : Rgb{0, 120, 250};
    }
    return right ? Rgb{200, 30, 40} : Rgb{20, 160, 60};
}

TEST(MakeIconTest, WritesEverySizeFromThePicture)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("picture.bmp"), BitmapBytes(BitmapHeader(), Quadrant)));
    const ProcessResult made = RunProcess(MAKE_ICON_PROGRAM, {dir.File("picture.bmp"), dir.File("icon.ico")});
    ASSERT_EQ(0, made.exitStatus);
    EXPECT_EQ("", made.standardOutput);
    EXPECT_EQ("", made.standardError);

    const std::string icon = FileBytes(dir.File("icon.ico"));
    ASSERT_GE(icon.size(), 6u);
    EXPECT_EQ(0u, Little(icon, 0, 2));
    EXPECT_EQ(1u, Little(icon, 2, 2));  // an icon
    ASSERT_EQ(4u, Little(icon, 4, 2));
    // The first image must follow the 6-byte header and four 16-byte entries directly, at 70. Each
    // later one must start where the one before it ends.
    std::size_t expectedOffset = 6 + 4 * 16;
    const unsigned sizes[] = {16, 32, 48, 256};
    for (int i = 0; i < 4; ++i) {
        const unsigned size = sizes[i];
        SCOPED_TRACE(size);
        const std::size_t entry = 6 + std::size_t(i) * 16;
        EXPECT_EQ(size % 256, Little(icon, entry, 1));      // width, 0 for 256
        EXPECT_EQ(size % 256, Little(icon, entry + 1, 1));  // height
        EXPECT_EQ(32u, Little(icon, entry + 6, 2));
        const unsigned bytes = Little(icon, entry + 8, 4);
        const unsigned offset = Little(icon, entry + 12, 4);
        ASSERT_EQ(expectedOffset, offset);
        // Added as size_t, so that a huge offset cannot wrap in 32 bits and pass.
        ASSERT_LE(std::size_t(offset) + bytes, icon.size());
        expectedOffset += bytes;

        // The image's own header: colour above the mask, 32 bits, no compression.
        EXPECT_EQ(40u, Little(icon, offset, 4));
        EXPECT_EQ(size, Little(icon, offset + 4, 4));
        EXPECT_EQ(2 * size, Little(icon, offset + 8, 4));
        EXPECT_EQ(32u, Little(icon, offset + 14, 2));
        EXPECT_EQ(0u, Little(icon, offset + 16, 4));
        // The mask has one bit per pixel, with rows padded to 4 bytes: 16 pixels take 4 bytes, 48
        // take 8 and 256 take 32. At size 16 the whole image is 40 + 1024 + 64 = 1128 bytes.
        const unsigned maskRow = (size + 31) / 32 * 4;
        EXPECT_EQ(40 + size * size * 4 + maskRow * size, bytes);

        // Each quadrant keeps its colour, opaque, at every size.
        const unsigned at[][2] = {
            {size / 4, size / 4}, {3 * size / 4, size / 4}, {size / 4, 3 * size / 4}, {3 * size / 4, 3 * size / 4}};
        for (const auto& point : at) {
            // Scaled back to the 256-pixel picture, the points are always at 64 or 192: at size
            // 48, 12 * 256 / 48 = 64. That is far from the borders, where scaling may blend
            // colours.
            const Rgb expected = Quadrant(int(point[0] * 256 / size), int(point[1] * 256 / size));
            // Rows are stored bottom up like the source, so none are flipped, and 4-byte pixels
            // need no row padding.
            const std::size_t pixel = offset + 40 + (std::size_t(point[1]) * size + point[0]) * 4;
            EXPECT_EQ(expected.blue, Little(icon, pixel, 1));
            EXPECT_EQ(expected.green, Little(icon, pixel + 1, 1));
            EXPECT_EQ(expected.red, Little(icon, pixel + 2, 1));
            EXPECT_EQ(255u, Little(icon, pixel + 3, 1));
        }
    }
    // No bytes may follow the last image.
    EXPECT_EQ(expectedOffset, icon.size());
}

// PNG stores its integers most significant byte first, the reverse of the icon's: 00 00 02 00 is
// 512.
unsigned Big32(const std::string& bytes, std::size_t at)
{
    unsigned value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = value << 8 | std::uint8_t(bytes.at(at + i));
    }
    return value;
}

// The web page's icons: a PNG of exactly the size asked for, above and
// below the picture's own, each quadrant in its colour, top row first.
TEST(MakeIconTest, WritesAPngOfTheSizeAskedFor)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("picture.bmp"), BitmapBytes(BitmapHeader(), Quadrant)));
    for (const unsigned size : {192u, 512u}) {
        SCOPED_TRACE(size);
        const ProcessResult made =
            RunProcess(MAKE_ICON_PROGRAM, {dir.File("picture.bmp"), dir.File("icon.png"), std::to_string(size)});
        ASSERT_EQ(0, made.exitStatus);
        EXPECT_EQ("", made.standardOutput);
        EXPECT_EQ("", made.standardError);

        const std::string png = FileBytes(dir.File("icon.png"));
        // The signature takes 8 bytes and the IHDR chunk 25: length, type, 13 bytes of data and
        // CRC.
        ASSERT_GE(png.size(), 33u);
        EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), png.substr(0, 8));
        EXPECT_EQ("IHDR", png.substr(12, 4));
        EXPECT_EQ(size, Big32(png, 16));
        EXPECT_EQ(size, Big32(png, 20));
        // The explicit length keeps the zero bytes, which would otherwise end the string after two
        // characters.
        EXPECT_EQ(std::string("\x08\x02\0\0\0", 5), png.substr(24, 5));  // 8-bit RGB, not interlaced
        const std::size_t dataLength = Big32(png, 33);
        ASSERT_EQ("IDAT", png.substr(37, 4));
        // A chunk's CRC covers its type and data but not its length field, so the range starts at
        // 37.
        const std::string chunk = png.substr(37, 4 + dataLength);
        EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), uInt(chunk.size())),
                  Big32(png, 41 + dataLength));
        // Compared through to the end of the file, so the pixels must sit in a single IDAT chunk
        // with nothing after IEND.
        EXPECT_EQ(std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12), png.substr(45 + dataLength));

        // Each row starts with a filter byte: 1 + 3 * 192 = 577 bytes at size 192.
        const std::size_t stride = 1 + 3 * size;
        std::string rows(stride * size, '\0');
        // Holds the room available going in and the length produced coming out. Data that is too
        // long fails the call, and data that is too short fails the comparison after it.
        uLongf rowsSize = uLongf(rows.size());
        ASSERT_EQ(Z_OK, uncompress(reinterpret_cast<Bytef*>(&rows[0]), &rowsSize,
                                   reinterpret_cast<const Bytef*>(png.data() + 41), uLong(dataLength)));
        ASSERT_EQ(rows.size(), rowsSize);
        const unsigned at[] = {size / 4, 3 * size / 4};
        for (const unsigned x : at) {
            for (const unsigned y : at) {
                // PNG rows run top down, the bitmap's bottom up.
                const Rgb expected = Quadrant(int(x * 256 / size), int((size - 1 - y) * 256 / size));
                const std::size_t pixel = y * stride + 1 + x * 3;
                EXPECT_EQ(0, rows[y * stride]);  // no filter
                EXPECT_EQ(expected.red, std::uint8_t(rows[pixel]));
                EXPECT_EQ(expected.green, std::uint8_t(rows[pixel + 1]));
                EXPECT_EQ(expected.blue, std::uint8_t(rows[pixel + 2]));
            }
        }
    }
    // Uses a file name of its own, since icon.png still holds the last good result and would hide
    // whether anything was written.
    const ProcessResult refused = RunProcess(MAKE_ICON_PROGRAM, {dir.File("picture.bmp"), dir.File("none.png"), "0"});
    EXPECT_EQ(2, refused.exitStatus);
    EXPECT_NE("", refused.standardError);
    EXPECT_EQ("", FileBytes(dir.File("none.png")));
}

TEST(MakeIconTest, RefusesAPictureItCannotScale)
{
    TempDir dir;
    const struct {
        const char* name;
        void (*change)(BitmapHeader&);
    } cases[] = {
        {"narrow", [](BitmapHeader& h) { h.width = 255; }},
        {"eight bits", [](BitmapHeader& h) { h.bitCount = 8; }},
        {"compressed", [](BitmapHeader& h) { h.compression = 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh header for each case, so that only the one changed field can cause the refusal.
        BitmapHeader header;
        c.change(header);
        ASSERT_TRUE(WriteFileBytes(dir.File("picture.bmp"), BitmapBytes(header, Quadrant)));
        const ProcessResult made = RunProcess(MAKE_ICON_PROGRAM, {dir.File("picture.bmp"), dir.File("icon.ico")});
        // An unusable picture ends with status 1, the bad size argument above with 2.
        EXPECT_EQ(1, made.exitStatus);
        EXPECT_NE("", made.standardError);
        EXPECT_EQ("", FileBytes(dir.File("icon.ico")));
    }
}

}  // namespace
