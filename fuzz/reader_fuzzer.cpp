// Feeds arbitrary picture and mask bytes to the reader twice: through
// in-memory streams that can seek, as files can, and again with one or both
// parts through streams that cannot, as pipes cannot.
//
// It checks what the reader promises on every input:
//   - the result is one of the five load codes, the same both times;
//   - a failed load leaves the grid byte for byte as it was;
//   - a successful load writes every cell: colours are whole multiples of
//     1/255, heights lie in 0..1, positions follow the column and row;
//     and both loads write the very same grid.
//
// A broken promise aborts, so the fuzzer keeps the input that broke it.
//
// An input that passes holds two files of some 200 kB each, but everything
// the reader decides on lies in their first bytes.
//
// So most mutations are
// aimed at the start of one file; the rest go anywhere, which cuts files
// short, moves the split and changes pixels.
#include <sys/types.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "common/memory_stream.h"
#include "fuzz/pair_input.h"
#include "relief/bitmap_pair_reader.h"

// libFuzzer's own mutation, for use inside the custom one.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

constexpr unsigned char kUntouched = 0xA5;  // fill byte; as a float it is negative

ReliefGrid grid;           // loaded through streams that can seek
ReliefGrid pipeGrid;       // loaded with at least one stream that cannot
bool gridsWritten = true;  // the grids need the fill pattern before the next load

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

void CheckFilledGrid(const ReliefGrid& loaded)
{
    for (int column = 0; column < kGridSize; ++column) {
        for (int row = 0; row < kGridSize; ++row) {
            const ReliefVertex& cell = GridCell(loaded, column, row);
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

// Bytes read through a stream that has no seek function, so it cannot seek
// and cannot tell its position, just like a pipe.
struct ByteSource {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at;
};

ssize_t ReadSource(void* cookie, char* into, std::size_t size)
{
    ByteSource& source = *static_cast<ByteSource*>(cookie);
    const std::size_t left = source.size - source.at;
    const std::size_t count = size < left ? size : left;
    std::memcpy(into, source.bytes + source.at, count);
    source.at += count;
    return ssize_t(count);
}

std::FILE* OpenUnseekable(ByteSource& source)
{
    const cookie_io_functions_t io = {ReadSource, nullptr, nullptr, nullptr};
    return fopencookie(&source, "rb", io);
}

// Loads the input's pair into `into`, each part through a stream that can
// seek or one that cannot.
LoadResult LoadInput(const PairInput& input, bool imageSeeks, bool maskSeeks, ReliefGrid& into)
{
    static ByteSource imageSource;
    static ByteSource maskSource;
    imageSource = ByteSource{input.image, input.imageSize, 0};
    maskSource = ByteSource{input.mask, input.maskSize, 0};
    std::FILE* image = imageSeeks ? OpenMemoryStream(input.image, input.imageSize) : OpenUnseekable(imageSource);
    std::FILE* mask = maskSeeks ? OpenMemoryStream(input.mask, input.maskSize) : OpenUnseekable(maskSource);
    if (image == nullptr || mask == nullptr) {
        Broken("stream over the input could not be opened");
    }
    const LoadResult result = LoadBitmapStreams(image, mask, into);
    std::fclose(image);
    std::fclose(mask);
    return result;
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
    if (gridsWritten) {
        std::memcpy(&grid, &Untouched(), sizeof grid);
        std::memcpy(&pipeGrid, &Untouched(), sizeof pipeGrid);
        gridsWritten = false;
    }

    const LoadResult result = LoadInput(input, true, true, grid);
    // Which part cannot seek follows the input, so every mix is tried.
    const std::size_t mix = size % 3;
    const LoadResult pipeResult = LoadInput(input, mix == 2, mix == 1, pipeGrid);
    if (pipeResult != result) {
        std::fprintf(stderr, "results %d and %d: ", result, pipeResult);
        Broken("a stream that cannot seek is judged unlike one that can");
    }

    switch (result) {
    case LoadOk:
        gridsWritten = true;
        CheckFilledGrid(grid);
        if (std::memcmp(&grid, &pipeGrid, sizeof grid) != 0) {
            Broken("a stream that cannot seek fills the grid unlike one that can");
        }
        break;
    case LoadFileNotFound:
    case LoadBadResolution:
    case LoadBadBitDepth:
    case LoadCompressed:
        if (std::memcmp(&grid, &Untouched(), sizeof grid) != 0 ||
            std::memcmp(&pipeGrid, &Untouched(), sizeof pipeGrid) != 0) {
            Broken("failed load wrote the grid");
        }
        break;
    default:
        std::fprintf(stderr, "result %d: ", result);
        Broken("result is not a load code");
    }
    return 0;
}
