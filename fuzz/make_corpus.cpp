// Writes the fuzzer's seed corpus into a directory: every valid and broken
// bitmap of the shared table, each once as the picture and once as the mask
// next to a valid partner.
//
//   make_corpus DIR
#include <cstdio>
#include <string>

#include "common/bitmap_cases.h"
#include "common/bitmap_writer.h"
#include "fuzz/pair_input.h"

namespace {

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
    const std::string good = BitmapBytes(BitmapHeader(), CellColour);
    bool written = true;
    for (const BitmapCase& c : BitmapCases(CellColour)) {
        written = WriteSeed(dir, std::string("picture-") + c.name, c.bytes, good) && written;
        written = WriteSeed(dir, std::string("mask-") + c.name, good, c.bytes) && written;
    }
    return written ? 0 : 1;
}
