#include "relief/bitmap_pair_reader.h"

#include <cstdint>

#include "relief/stream_seams.h"

namespace {

constexpr std::uint32_t kRequiredSide = 256;       // pixels, width and height
constexpr std::uint32_t kRequiredBitCount = 24;    // bits per pixel, low byte of the field
constexpr std::uint32_t kUncompressed = 0;         // compression field
constexpr std::uint64_t kSmallestPixelOffset = 54;  // 14-byte file header + 40-byte information header
constexpr std::uint64_t kPixelDataBytes = std::uint64_t(kGridCells) * 3;  // rows of 768 bytes carry no fill

constexpr double kByteToUnit = 1.0 / 255.0;
constexpr double kOneThird = 1.0 / 3.0;

// Reads little-endian header fields in file order. Once the file has ended,
// `complete` stays false and every further field reads as 0.
struct HeaderFields {
    std::FILE* file;
    bool complete;

    std::uint32_t Next(int bytes)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes && complete; ++i) {
            int byte = ReadByte(file);
            if (byte == EOF) {
                complete = false;
                return 0;
            }
            value |= std::uint32_t(byte) << (8 * i);
        }
        return complete ? value : 0;
    }
};

// True when the stream holds every pixel byte from `start` on; leaves the
// stream positioned at `start`.
bool HoldsPixelData(std::FILE* file, std::uint64_t start)
{
    if (!SeekTo(file, start + kPixelDataBytes - 1) || ReadByte(file) == EOF) {
        return false;
    }
    return SeekTo(file, start);
}

// Checks one bitmap field by field, each check as soon as its field is read.
// A file that ends before a field it needs does not hold a 256 x 256 picture.
// On success the stream stands at the first pixel.
LoadResult CheckBitmap(std::FILE* file)
{
    HeaderFields header = {file, true};
    header.Next(1);  // signature, first byte: not checked
    header.Next(1);  // signature, second byte: not checked
    header.Next(4);  // file size: not checked
    header.Next(4);  // two reserved words: not checked
    const std::uint32_t pixelOffset = header.Next(4);
    header.Next(4);  // size of the information header: not checked
    const std::uint32_t width = header.Next(4);
    const std::uint32_t height = header.Next(4);
    if (!header.complete || width != kRequiredSide || height != kRequiredSide) {
        return LoadBadResolution;
    }
    header.Next(1);  // plane count, two single bytes: not checked
    header.Next(1);
    const std::uint32_t bitCount = header.Next(1);
    if (!header.complete) {
        return LoadBadResolution;
    }
    if (bitCount != kRequiredBitCount) {
        return LoadBadBitDepth;
    }
    header.Next(1);  // bit count, high byte: not checked
    const std::uint32_t compression = header.Next(4);
    if (!header.complete) {
        return LoadBadResolution;
    }
    if (compression != kUncompressed) {
        return LoadCompressed;
    }
    // Offsets below 54 come from files without a proper file header; their
    // pixels are taken to follow the shortest header.
    const std::uint64_t start = pixelOffset < kSmallestPixelOffset ? kSmallestPixelOffset : pixelOffset;
    return HoldsPixelData(file, start) ? LoadOk : LoadBadResolution;
}

// Reads both files in lockstep, one pixel of each per cell, rows bottom-up
// and pixels left to right, as they are stored.
LoadResult FillGrid(std::FILE* image, std::FILE* mask, ReliefGrid& grid)
{
    for (int row = 0; row < kGridSize; ++row) {
        const float y = float(row * kByteToUnit * kGridSpan - kGridSpan / 2);
        for (int column = 0; column < kGridSize; ++column) {
            ReliefVertex& cell = GridCell(grid, column, row);
            const int blue = ReadByte(image);
            const int green = ReadByte(image);
            const int red = ReadByte(image);
            cell.x = float(column * kByteToUnit * kGridSpan - kGridSpan / 2);
            cell.y = y;
            cell.red = float(red * kByteToUnit);
            cell.green = float(green * kByteToUnit);
            cell.blue = float(blue * kByteToUnit);
            const int maskBlue = ReadByte(mask);
            const int maskGreen = ReadByte(mask);
            const int maskRed = ReadByte(mask);
            cell.z = float((maskRed * kByteToUnit + maskGreen * kByteToUnit + maskBlue * kByteToUnit) * kOneThird);
        }
    }
    // Both lengths were checked; only a read error or a file cut short
    // while being read gets here.
    if (std::ferror(image) || std::feof(image) || std::ferror(mask) || std::feof(mask)) {
        return LoadBadResolution;
    }
    return LoadOk;
}

std::FILE* OpenForReading(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file != nullptr && IsDirectory(file)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

}  // namespace

LoadResult LoadBitmapStreams(std::FILE* image, std::FILE* mask, ReliefGrid& grid)
{
    LoadResult result = CheckBitmap(image);
    if (result == LoadOk) {
        result = CheckBitmap(mask);
    }
    if (result == LoadOk) {
        result = FillGrid(image, mask, grid);
    }
    return result;
}

LoadResult LoadBitmapPair(const char* imagePath, const char* maskPath)
{
    std::FILE* image = OpenForReading(imagePath);
    if (image == nullptr) {
        return LoadFileNotFound;
    }
    // The picture is judged completely before the mask is opened.
    LoadResult result = CheckBitmap(image);
    if (result == LoadOk) {
        std::FILE* mask = OpenForReading(maskPath);
        if (mask == nullptr) {
            result = LoadFileNotFound;
        } else {
            result = CheckBitmap(mask);
            if (result == LoadOk) {
                result = FillGrid(image, mask, reliefGrid);
            }
            std::fclose(mask);
        }
    }
    std::fclose(image);
    return result;
}
