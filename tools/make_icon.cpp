// Draws the program's icons from the sample island: for Windows, the
// 256 x 256 colour picture scaled down to each size Explorer asks for,
// written as one .ico file that windres compiles into the program; for the
// web page, one PNG of the size asked for.
//
//   make_icon island.bmp ORVANE2.ico
//   make_icon island.bmp icon-192.png 192
//
// Each .ico image is 32 bits per pixel, fully opaque, stored bottom-up as
// the picture is; a PNG is 8-bit RGB, top row first.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "relief/bitmap_pair_reader.h"

namespace {

constexpr int kSide = kGridSize;             // the picture's pixels per side
constexpr int kSizes[] = {16, 32, 48, 256};  // the icon's images, pixels per side
constexpr int kLargestPng = 1024;            // pixels per side
constexpr int kBitmapInfoSize = 40;
constexpr int kIconDirSize = 6;
constexpr int kIconEntrySize = 16;

void Put16(std::string& out, std::uint32_t value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The picture's pixels, blue-green-red, bottom row first, as the program's
// own reader takes them from the bitmap into the relief grid.
std::string PicturePixels()
{
    std::string pixels;
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            const ReliefVertex& cell = GridCell(reliefGrid, column, row);
            for (const float channel : {cell.blue, cell.green, cell.red}) {
                pixels += char(std::lround(channel * 255.0));
            }
        }
    }
    return pixels;
}

// The picture scaled to size x size pixels, blue-green-red, bottom row
// first. A box filter averages every picture pixel a cell covers; above the
// picture's own size each cell takes the one pixel it lies on.
std::string ScaledPixels(const std::string& pixels, int size)
{
    std::string out;
    for (int row = 0; row < size; ++row) {
        const int firstRow = row * kSide / size;
        const int endRow = std::max((row + 1) * kSide / size, firstRow + 1);
        for (int column = 0; column < size; ++column) {
            const int firstColumn = column * kSide / size;
            const int endColumn = std::max((column + 1) * kSide / size, firstColumn + 1);
            unsigned sums[3] = {0, 0, 0};
            for (int y = firstRow; y < endRow; ++y) {
                for (int x = firstColumn; x < endColumn; ++x) {
                    for (int c = 0; c < 3; ++c) {
                        sums[c] += std::uint8_t(pixels[std::size_t((y * kSide + x) * 3 + c)]);
                    }
                }
            }
            const unsigned count = unsigned((endRow - firstRow) * (endColumn - firstColumn));
            for (const unsigned sum : sums) {
                out += char((sum + count / 2) / count);
            }
        }
    }
    return out;
}

// One icon image: the header, the colour pixels, then the all-zero
// transparency mask (every pixel shown) that the format still requires.
std::string IconImage(const std::string& pixels, int size)
{
    const int maskRowBytes = (size + 31) / 32 * 4;
    std::string out;
    Put32(out, kBitmapInfoSize);
    Put32(out, std::uint32_t(size));
    Put32(out, std::uint32_t(2 * size));  // colour and mask, one above the other
    Put16(out, 1);                        // planes
    Put16(out, 32);                       // bits per pixel
    Put32(out, 0);                        // uncompressed
    Put32(out, std::uint32_t(size * size * 4 + maskRowBytes * size));
    Put32(out, 0);  // pixels per metre, across and down: unused
    Put32(out, 0);
    Put32(out, 0);  // colours used and important: none, no palette
    Put32(out, 0);
    const std::string scaled = ScaledPixels(pixels, size);
    for (std::size_t i = 0; i < scaled.size(); i += 3) {
        out.append(scaled, i, 3);
        out += char(0xFF);  // opaque
    }
    out.append(std::size_t(maskRowBytes * size), '\0');
    return out;
}

std::string IconFile(const std::string& pixels)
{
    constexpr int kCount = int(sizeof kSizes / sizeof kSizes[0]);
    std::vector<std::string> images;
    for (const int size : kSizes) {
        images.push_back(IconImage(pixels, size));
    }
    std::string icon;
    Put16(icon, 0);  // reserved
    Put16(icon, 1);  // an icon, not a cursor
    Put16(icon, kCount);
    std::uint32_t offset = kIconDirSize + kIconEntrySize * kCount;
    for (int i = 0; i < kCount; ++i) {
        icon += char(kSizes[i] & 0xFF);  // 256 is written as 0
        icon += char(kSizes[i] & 0xFF);
        icon += '\0';  // no palette
        icon += '\0';  // reserved
        Put16(icon, 1);
        Put16(icon, 32);
        Put32(icon, std::uint32_t(images[std::size_t(i)].size()));
        Put32(icon, offset);
        offset += std::uint32_t(images[std::size_t(i)].size());
    }
    for (const std::string& image : images) {
        icon += image;
    }
    return icon;
}

void PutBig32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += char((value >> shift) & 0xFF);
    }
}

// A PNG chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::string& png, const char* type, const std::string& data)
{
    const std::string typed = std::string(type, 4) + data;
    PutBig32(png, std::uint32_t(data.size()));
    png += typed;
    PutBig32(png, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// The web page's icon: size x size, 8-bit RGB, top row first, opaque.
// Returns an empty string when zlib cannot compress it.
std::string PngFile(const std::string& pixels, int size)
{
    const std::string scaled = ScaledPixels(pixels, size);
    std::string rows;
    for (int row = size - 1; row >= 0; --row) {
        rows += '\0';  // no filter
        for (int column = 0; column < size; ++column) {
            const std::size_t at = std::size_t((row * size + column) * 3);
            rows += scaled[at + 2];
            rows += scaled[at + 1];
            rows += scaled[at];
        }
    }
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::vector<Bytef> packed(packedSize);
    if (compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(rows.data()), uLong(rows.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return "";
    }
    std::string header;
    PutBig32(header, std::uint32_t(size));
    PutBig32(header, std::uint32_t(size));
    header += char(8);  // bits per channel
    header += char(2);  // RGB
    header += char(0);  // deflate
    header += char(0);  // adaptive filtering
    header += char(0);  // not interlaced
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize));
    PutChunk(png, "IEND", "");
    return png;
}

}  // namespace

int main(int argc, char** argv)
{
    // An .ico with every size Explorer asks for, or one PNG of SIZE pixels.
    const bool png = argc == 4;
    const int pngSize = png ? std::atoi(argv[3]) : 0;
    if ((argc != 3 && !png) || (png && (pngSize < 1 || pngSize > kLargestPng))) {
        std::fputs("usage: make_icon island.bmp ORVANE2.ico | make_icon island.bmp icon.png SIZE (1 to 1024)\n",
                   stderr);
        return 2;
    }
    // The picture read as the program reads it, as picture and as mask.
    const LoadResult loaded = LoadBitmapPair(argv[1], argv[1]);
    if (loaded == LoadFileNotFound) {
        std::fprintf(stderr, "make_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    if (loaded != LoadOk) {
        std::fprintf(stderr, "make_icon: %s is not a 256 x 256 24-bit uncompressed bitmap\n", argv[1]);
        return 1;
    }
    const std::string icon = png ? PngFile(PicturePixels(), pngSize) : IconFile(PicturePixels());

    std::FILE* out = icon.empty() ? nullptr : std::fopen(argv[2], "wb");
    if (out == nullptr || std::fwrite(icon.data(), 1, icon.size(), out) != icon.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
