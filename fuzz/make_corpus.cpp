// Writes the fuzzer's seed corpus into a directory: every valid and broken
// bitmap of the shared table, each once as the picture and once as the mask
// next to a valid partner.
//
//   make_corpus DIR
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/pair_input.h"
#include "testkit/bitmap_writer.h"
#include "testkit/broken_bitmaps.h"

namespace {

Rgb Gradient(int column, int row)
{
    return Rgb{std::uint8_t(column), std::uint8_t(row), std::uint8_t(column ^ row)};
}

bool WriteSeed(const std::string& dir, const std::string& name, const std::string& image, const std::string& mask)
{
    const std::string path = dir + "/" + name;
    if (!WriteFileBytes(path, JoinPairInput(image, mask))) {
        std::fprintf(stderr, "make_corpus: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string good = BitmapBytes(BitmapHeader(), Gradient);
    bool written = true;
    for (const BitmapCase& c : BitmapCases(Gradient)) {
        written = WriteSeed(dir, std::string("picture-") + c.name, c.bytes, good) && written;
        written = WriteSeed(dir, std::string("mask-") + c.name, good, c.bytes) && written;
    }
    return written ? 0 : 1;
}
