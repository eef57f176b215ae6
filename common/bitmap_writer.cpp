/*
 * Turns a header description and a colour function into the bytes of a bitmap file, and saves
 * bytes to disk. Fields are appended strictly in file order, so moving one line shifts the fields
 * after it. The pixel block is 256 by 256 whatever size the header claims.
 */
#include "common/bitmap_writer.h"

#include <cstdio>

namespace {

constexpr std::uint32_t kHeaderBytes = 54;
constexpr int kSide = 256;

// Low byte first: 2835 is 0x0B13 and goes out as 13 0B 00 00. `bytes` may be at most 4, the width
// of `value`.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(char((value >> (8 * i)) & 0xFF));
    }
}

}  // namespace

Rgb CellColour(int column, int row)
{
    return Rgb{std::uint8_t(column), std::uint8_t(row), kCellBlue};
}

std::string BitmapBytes(const BitmapHeader& header, const PixelSource& pixels)
{
    // Only the position is raised to 54; the field below still stores the offset as given, such as
    // 20.
    const std::uint32_t pixelStart = header.pixelOffset < kHeaderBytes ? kHeaderBytes : header.pixelOffset;
    const std::uint32_t pixelBytes = kSide * kSide * 3;
    std::string out;
    out.reserve(pixelStart + pixelBytes);
    out.push_back(header.signature[0]);
    out.push_back(header.signature[1]);
    PutLittleEndian(out, pixelStart + pixelBytes, 4);  // file size
    PutLittleEndian(out, 0, 4);                        // reserved
    PutLittleEndian(out, header.pixelOffset, 4);
    PutLittleEndian(out, header.infoHeaderSize, 4);
    PutLittleEndian(out, std::uint32_t(header.width), 4);
    PutLittleEndian(out, std::uint32_t(header.height), 4);
    PutLittleEndian(out, header.planes, 2);
    PutLittleEndian(out, header.bitCount, 2);
    PutLittleEndian(out, header.compression, 4);
    PutLittleEndian(out, pixelBytes, 4);  // image size
    PutLittleEndian(out, 2835, 4);        // 72 dots per inch, both ways
    PutLittleEndian(out, 2835, 4);
    PutLittleEndian(out, 0, 4);  // colours used
    PutLittleEndian(out, 0, 4);  // important colours
    out.resize(pixelStart, '\0');
    // A row takes 256 * 3 = 768 bytes, a multiple of 4, so the format's row padding is not needed.
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            const Rgb colour = pixels(column, row);
            out.push_back(char(colour.blue));
            out.push_back(char(colour.green));
            out.push_back(char(colour.red));
        }
    }
    return out;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so the file is closed even after a short write; it also reports data that
    // failed to flush.
    return std::fclose(file) == 0 && written;
}
