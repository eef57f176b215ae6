// Writes 24-bit bitmaps for the tests, the fuzzing corpus and the sample
// relief. Every header field can be set, so faulty files are as easy to make
// as good ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

struct BitmapHeader {
    char signature[2] = {'B', 'M'};
    std::uint32_t pixelOffset = 54;  // where the pixel data starts
    std::uint32_t infoHeaderSize = 40;
    std::int32_t width = 256;
    std::int32_t height = 256;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
};

// Colour of the pixel at `column` of stored row `row` (row 0 comes first in
// the file, which is the bottom line of a bottom-up picture).
using PixelSource = std::function<Rgb(int column, int row)>;

// The cell-coloured picture: red is the column, green the stored row and
// blue kCellBlue on every pixel, so that each pixel tells where it is stored
// and none is black.
constexpr std::uint8_t kCellBlue = 255;
Rgb CellColour(int column, int row);

// The whole file: the 54-byte header, zero bytes up to the pixel offset
// (header bytes beyond 54, a colour table), then 256 rows of 256 pixels
// stored blue, green, red. Pixels start at 54 when the offset is below it.
std::string BitmapBytes(const BitmapHeader& header, const PixelSource& pixels);

// Writes `bytes` to `path`; false when the file cannot be written.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
