#include "relief/bitmap_pair_reader.h"

#include <cstddef>
#include <cstdint>

#include "relief/file_layer.h"

namespace {

constexpr std::uint32_t kRequiredSide = 256;        // pixels, width and height
constexpr std::uint32_t kRequiredBitCount = 24;     // bits per pixel, low byte of the field
constexpr std::uint32_t kUncompressed = 0;          // compression field
constexpr std::uint64_t kCheckedHeaderBytes = 34;   // up to and with the compression field
constexpr std::uint64_t kSmallestPixelOffset = 54;  // 14-byte file header + 40-byte information header
constexpr std::size_t kRowBytes = kGridSize * 3;    // 768, a multiple of 4: rows carry no fill
constexpr std::size_t kPixelDataBytes = kRowBytes * kGridSize;
// Rows read from each stream in turn: large enough for the C library to
// read straight into the staging, bypassing its own buffer.
constexpr std::size_t kLockstepBytes = kRowBytes * 32;

constexpr double kByteToUnit = 1.0 / 255.0;
constexpr double kOneThird = 1.0 / 3.0;

// Both files' pixels are staged here and reach the grid only once every
// byte of both has been read, so a load that fails at any point, on any
// stream, leaves the grid as it was. Static: the reader allocates nothing.
unsigned char imagePixels[kPixelDataBytes];
unsigned char maskPixels[kPixelDataBytes];

struct BitmapStream {
    std::FILE* file;
    unsigned char* pixels;  // where its pixels are staged
    bool seekable;          // asked before the first byte is read
    bool staged;            // every pixel already read
};

// Reads little-endian header fields in file order. Once the file has ended,
// `complete` stays false and every further field reads as 0.
struct HeaderFields {
    std::FILE* file;
    bool complete;

    std::uint32_t Next(int bytes)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes && complete; ++i) {
            const int byte = ReadByte(file);
            if (byte == EOF) {
                complete = false;
                return 0;
            }
            value |= std::uint32_t(byte) << (8 * i);
        }
        return complete ? value : 0;
    }
};

bool ReadExactly(std::FILE* file, unsigned char* into, std::size_t count)
{
    return std::fread(into, 1, count, file) == count;
}

// The way forward on a stream that cannot seek: read and drop, using the
// stream's own staging as scratch.
bool Skip(BitmapStream& stream, std::uint64_t count)
{
    while (count > 0) {
        const std::size_t chunk = count < kPixelDataBytes ? std::size_t(count) : kPixelDataBytes;
        if (!ReadExactly(stream.file, stream.pixels, chunk)) {
            return false;
        }
        count -= chunk;
    }
    return true;
}

// Makes sure the stream holds every pixel from `start` on, and leaves it
// there.
//
// A seekable stream is measured with a seek, so a huge offset or a huge file
// is answered at once; a pipe can only be measured by reading it, so its
// pixels are staged now.
bool ReachPixels(BitmapStream& stream, std::uint64_t start)
{
    if (stream.seekable) {
        return SeekTo(stream.file, start + kPixelDataBytes - 1) && ReadByte(stream.file) != EOF &&
               SeekTo(stream.file, start);
    }
    stream.staged =
        Skip(stream, start - kCheckedHeaderBytes) && ReadExactly(stream.file, stream.pixels, kPixelDataBytes);
    return stream.staged;
}

// Judges one bitmap completely: each header field is checked as soon as it
// is read, then the pixel data must all be there. A stream that ends before
// what it needs does not hold a 256 x 256 picture.
LoadResult JudgeBitmap(BitmapStream& stream)
{
    HeaderFields header = {stream.file, true};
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
    return ReachPixels(stream, start) ? LoadOk : LoadBadResolution;
}

// Stages the pixels not yet read, a block of rows of each stream in turn.
bool ReadInLockstep(BitmapStream& image, BitmapStream& mask)
{
    static_assert(kPixelDataBytes % kLockstepBytes == 0, "whole blocks of rows");
    for (std::size_t start = 0; start < kPixelDataBytes; start += kLockstepBytes) {
        if (!image.staged && !ReadExactly(image.file, image.pixels + start, kLockstepBytes)) {
            return false;
        }
        if (!mask.staged && !ReadExactly(mask.file, mask.pixels + start, kLockstepBytes)) {
            return false;
        }
    }
    return true;
}

// Every byte over 255 and every grid position, worked out once at compile
// time with the same double-precision arithmetic as at run time.
struct GridTables {
    float unit[256];      // byte / 255
    float position[256];  // column or row -> -50 ... +50
};

constexpr GridTables MakeGridTables()
{
    GridTables tables = {};
    for (int i = 0; i < 256; ++i) {
        tables.unit[i] = float(i * kByteToUnit);
        tables.position[i] = float(i * kByteToUnit * kGridSpan - kGridSpan / 2);
    }
    return tables;
}

constexpr GridTables kTables = MakeGridTables();

// The height, (red / 255 + green / 255 + blue / 255) / 3 rounded to a float,
// depends on the three bytes only through their sum, so it is looked up by
// that sum, 0 ... 765, once worked out for one triple with it.
//
// The tests check this against every one of the 16.7 million mask pixels.
struct HeightTable {
    float bySum[3 * 255 + 1];
};

constexpr HeightTable MakeHeightTable()
{
    HeightTable table = {};
    for (int sum = 0; sum <= 3 * 255; ++sum) {
        const int red = sum > 2 * 255 ? sum - 2 * 255 : 0;
        const int green = sum - red > 255 ? sum - red - 255 : 0;
        const int blue = sum - red - green;
        table.bySum[sum] = float((red * kByteToUnit + green * kByteToUnit + blue * kByteToUnit) * kOneThird);
    }
    return table;
}

constexpr HeightTable kHeightTable = MakeHeightTable();
// Looked up through a plain pointer, which keeps g++ from vectorising the
// grid loop into slower emulated gathers (see docs/performance.md).
constexpr const float* kHeights = kHeightTable.bySum;

// Writes every cell from the staged pixels (stored rows bottom-up, pixels
// left to right, each blue, green, red), in the grid's own column-major
// order so that the grid is written straight through.
void FillGrid(ReliefGrid& grid)
{
    for (int column = 0; column < kGridSize; ++column) {
        const float x = kTables.position[column];
        for (int row = 0; row < kGridSize; ++row) {
            const std::size_t at = (std::size_t(row) * kGridSize + std::size_t(column)) * 3;
            const unsigned char* colour = imagePixels + at;
            const unsigned char* height = maskPixels + at;
            // Written whole, in one pass over the grid.
            GridCell(grid, column, row) = ReliefVertex{
                x,
                kTables.position[row],
                kHeights[height[0] + height[1] + height[2]],
                kTables.unit[colour[2]],
                kTables.unit[colour[1]],
                kTables.unit[colour[0]],
            };
        }
    }
}

std::FILE* OpenForReading(const char* path)
{
    std::FILE* file = OpenPath(path);
    if (file != nullptr && IsDirectory(file)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

// Asks whether the stream can seek before anything is read from it. One
// that cannot is read without the C library's buffer, so that each read
// takes exactly the bytes asked for and nothing beyond the bitmap: a second
// bitmap that follows in the same pipe (standard input named twice) is
// then read from its first byte, however the writer cut its writes.
BitmapStream PrepareStream(std::FILE* file, unsigned char* pixels)
{
    const bool seekable = CanSeek(file);
    if (!seekable) {
        std::setvbuf(file, nullptr, _IONBF, 0);
    }
    return BitmapStream{file, pixels, seekable, false};
}

// The mask comes either as a path, opened here once the picture has passed,
// or as a stream that is already open.
struct MaskSource {
    const char* path;
    std::FILE* stream;
};

// The one loading sequence, for paths and streams alike.
LoadResult LoadPair(std::FILE* imageFile, const MaskSource& source, ReliefGrid& grid)
{
    BitmapStream image = PrepareStream(imageFile, imagePixels);
    LoadResult result = JudgeBitmap(image);
    if (result != LoadOk) {
        return result;
    }
    // The picture is judged completely before the mask is opened, so when
    // both are faulty the picture's fault is the one reported.
    std::FILE* maskFile = source.stream != nullptr ? source.stream : OpenForReading(source.path);
    if (maskFile == nullptr) {
        return LoadFileNotFound;
    }
    BitmapStream mask = PrepareStream(maskFile, maskPixels);
    result = JudgeBitmap(mask);
    if (result == LoadOk && !ReadInLockstep(image, mask)) {
        // A stream cut short while it was being read.
        result = LoadBadResolution;
    }
    if (source.stream == nullptr) {
        std::fclose(maskFile);
    }
    if (result == LoadOk) {
        FillGrid(grid);
    }
    return result;
}

}  // namespace

LoadResult LoadBitmapStreams(std::FILE* image, std::FILE* mask, ReliefGrid& grid)
{
    return LoadPair(image, MaskSource{nullptr, mask}, grid);
}

LoadResult LoadBitmapPair(const char* imagePath, const char* maskPath)
{
    std::FILE* image = OpenForReading(imagePath);
    if (image == nullptr) {
        return LoadFileNotFound;
    }
    const LoadResult result = LoadPair(image, MaskSource{maskPath, nullptr}, reliefGrid);
    std::fclose(image);
    return result;
}
