// Draws the Windows program's icon from the sample island: the 256 x 256
// colour picture scaled down to each size Explorer asks for, written as one
// .ico file that windres compiles into the program.
//
//   make_icon island.bmp ORVANE2.ico
//
// Each image is 32 bits per pixel, fully opaque, stored bottom-up as the
// picture is. A box filter averages every picture pixel a cell covers.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "relief/bitmap_pair_reader.h"

namespace {

constexpr int kSide = kGridSize;             // the picture's pixels per side
constexpr int kSizes[] = {16, 32, 48, 256};  // the icon's images, pixels per side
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
    for (int row = 0; row < size; ++row) {
        const int firstRow = row * kSide / size;
        const int endRow = (row + 1) * kSide / size;
        for (int column = 0; column < size; ++column) {
            const int firstColumn = column * kSide / size;
            const int endColumn = (column + 1) * kSide / size;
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
            out += char(0xFF);  // opaque
        }
    }
    out.append(std::size_t(maskRowBytes * size), '\0');
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: make_icon island.bmp ORVANE2.ico\n", stderr);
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
    const std::string pixels = PicturePixels();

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

    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr || std::fwrite(icon.data(), 1, icon.size(), out) != icon.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
