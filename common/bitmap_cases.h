// Bitmaps the reader must judge, valid and broken, each with the code it
// must give as picture or as mask next to a valid partner.
//
// One table for the reader's tests, the console tests and the fuzzer's seed
// corpus, so a new rule of the reader is one new line here. It names the
// reader's result codes and uses nothing else of the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/bitmap_writer.h"
#include "relief/load_result.h"

constexpr std::size_t kBitmapPixelBytes = 256 * 256 * 3;

struct BitmapCase {
    const char* name;  // also names the seed files made from it
    std::string bytes;
    LoadResult expected;
};

// Every case, its pixels drawn from `pixels`.
std::vector<BitmapCase> BitmapCases(const PixelSource& pixels);

// The case called `name` among `cases`; nullptr when there is none.
const BitmapCase* FindBitmapCase(const std::vector<BitmapCase>& cases, const std::string& name);

// A valid bitmap with one change to its header.
std::string BitmapWithHeader(const PixelSource& pixels, void (*change)(BitmapHeader&));

// The first `length` bytes, as a file or a pipe that ends there.
std::string CutBitmap(std::string bytes, std::size_t length);

// Sets the pixel-data offset field alone, leaving the pixels where they are.
std::string WithPixelOffsetField(std::string bytes, std::uint32_t offset);
