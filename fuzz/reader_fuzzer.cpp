// Feeds arbitrary picture and mask bytes to the reader through in-memory
// streams and checks what it promises on every input:
//   - the result is one of the five load codes;
//   - a failed load leaves the grid byte for byte as it was;
//   - a successful load writes every cell: colours are whole multiples of
//     1/255, heights lie in 0..1, positions follow the column and row.
// A broken promise aborts, so the fuzzer keeps the input that broke it.
//
// An input that passes holds two files of some 200 kB each, but everything
// the reader decides on lies in their first bytes. So most mutations are
// aimed at the start of one file; the rest go anywhere, which cuts files
// short, moves the split and changes pixels.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "fuzz/pair_input.h"
#include "relief/bitmap_pair_reader.h"

// libFuzzer's own mutation, for use inside the custom one.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

constexpr unsigned char kUntouched = 0xA5;  // fill byte; as a float it is negative

ReliefGrid grid;
bool gridWritten = true;  // the grid needs the fill pattern before the next load

[[noreturn]] void Broken(const char* promise)
{
    std::fprintf(stderr, "reader_fuzzer: %s\n", promise);
    std::abort();
}

[[noreturn]] void BrokenAt(const char* promise, int column, int row)
{
    std::fprintf(stderr, "cell (%d, %d): ", column, row);
    Broken(promise);
}

bool IsByteFraction(float value)
{
    const double scaled = double(value) * 255.0;
    const double whole = std::nearbyint(scaled);
    return whole >= 0 && whole <= 255 && float(whole * (1.0 / 255.0)) == value;
}

void CheckFilledGrid()
{
    for (int column = 0; column < kGridSize; ++column) {
        for (int row = 0; row < kGridSize; ++row) {
            const ReliefVertex& cell = GridCell(grid, column, row);
            if (cell.x != float(column / 255.0 * 100 - 50) || cell.y != float(row / 255.0 * 100 - 50)) {
                BrokenAt("position off the grid's rule", column, row);
            }
            if (!IsByteFraction(cell.red) || !IsByteFraction(cell.green) || !IsByteFraction(cell.blue)) {
                BrokenAt("colour not a byte over 255", column, row);
            }
            if (!(cell.z >= 0.0f && cell.z <= 1.0f)) {
                BrokenAt("height outside 0..1", column, row);
            }
        }
    }
}

// The grid as every load finds it; a failed load must leave it so.
const ReliefGrid& Untouched()
{
    static ReliefGrid pattern;
    static bool filled = false;
    if (!filled) {
        std::memset(&pattern, kUntouched, sizeof pattern);
        filled = true;
    }
    return pattern;
}

// An empty part still needs a stream; any readable buffer will do.
std::FILE* OpenBytes(const std::uint8_t* bytes, std::size_t size)
{
    static unsigned char empty[1];
    // Opened for reading only, so the input bytes are never written.
    void* buffer = size == 0 ? empty : const_cast<std::uint8_t*>(bytes);
    return fmemopen(buffer, size, "rb");
}

// The header, a larger information header and a colour table all fit.
constexpr std::size_t kHeadBytes = 54 + 1024;

// Mutates the first bytes of one part in place of the whole input, keeping
// the length field in step when the picture grows or shrinks. Returns the
// new size, or 0 when the part is empty or the result would not fit.
std::size_t MutateHead(std::uint8_t* data, std::size_t size, std::size_t maxSize, bool picture)
{
    const PairInput input = SplitPairInput(data, size);
    const std::uint8_t* part = picture ? input.image : input.mask;
    const std::size_t partSize = picture ? input.imageSize : input.maskSize;
    const std::size_t headSize = partSize < kHeadBytes ? partSize : kHeadBytes;
    if (size < kLengthFieldBytes || headSize == 0) {
        return 0;
    }
    static std::vector<std::uint8_t> head;
    head.assign(part, part + headSize);
    head.resize(2 * kHeadBytes);
    const std::size_t newHeadSize = LLVMFuzzerMutate(head.data(), headSize, head.size());
    const std::size_t newSize = size - headSize + newHeadSize;
    if (newSize > maxSize) {
        return 0;
    }
    const std::size_t headStart = std::size_t(part - data);
    std::memmove(data + headStart + newHeadSize, data + headStart + headSize, size - headStart - headSize);
    std::memcpy(data + headStart, head.data(), newHeadSize);
    if (picture) {
        const std::uint32_t length = std::uint32_t(input.imageSize - headSize + newHeadSize);
        for (std::size_t i = 0; i < kLengthFieldBytes; ++i) {
            data[i] = std::uint8_t(length >> (8 * i));
        }
    }
    return newSize;
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed)
{
    std::minstd_rand random(seed);
    std::size_t newSize = 0;
    switch (random() % 4) {
    case 0:
        newSize = MutateHead(data, size, maxSize, true);
        break;
    case 1:
        newSize = MutateHead(data, size, maxSize, false);
        break;
    default:
        break;
    }
    return newSize != 0 ? newSize : LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const PairInput input = SplitPairInput(data, size);
    std::FILE* image = OpenBytes(input.image, input.imageSize);
    std::FILE* mask = OpenBytes(input.mask, input.maskSize);
    if (image == nullptr || mask == nullptr) {
        Broken("in-memory stream could not be opened");
    }
    if (gridWritten) {
        std::memcpy(&grid, &Untouched(), sizeof grid);
        gridWritten = false;
    }

    const LoadResult result = LoadBitmapStreams(image, mask, grid);
    std::fclose(image);
    std::fclose(mask);

    switch (result) {
    case LoadOk:
        gridWritten = true;
        CheckFilledGrid();
        break;
    case LoadFileNotFound:
    case LoadBadResolution:
    case LoadBadBitDepth:
    case LoadCompressed:
        if (std::memcmp(&grid, &Untouched(), sizeof grid) != 0) {
            Broken("failed load wrote the grid");
        }
        break;
    default:
        std::fprintf(stderr, "result %d: ", result);
        Broken("result is not a load code");
    }
    return 0;
}
