// Writes the fuzzer's seed corpus into a directory: a valid pair, then every
// header variant and truncation that the reader is known to judge, each once
// as the picture and once as the mask next to a valid partner.
//
//   make_corpus DIR
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/pair_input.h"
#include "testkit/bitmap_writer.h"

namespace {

constexpr std::size_t kPixelBytes = 256 * 256 * 3;

Rgb Gradient(int column, int row)
{
    return Rgb{std::uint8_t(column), std::uint8_t(row), std::uint8_t(column ^ row)};
}

std::string Bitmap(void (*change)(BitmapHeader&))
{
    BitmapHeader header;
    change(header);
    return BitmapBytes(header, Gradient);
}

std::string Good()
{
    return BitmapBytes(BitmapHeader(), Gradient);
}

std::string Cut(std::string bytes, std::size_t length)
{
    bytes.resize(length);
    return bytes;
}

std::string WithOffsetField(std::string bytes, std::uint32_t offset)
{
    for (int i = 0; i < 4; ++i) {
        bytes[10 + i] = char((offset >> (8 * i)) & 0xFF);
    }
    return bytes;
}

struct Variant {
    const char* name;
    std::string bytes;
};

std::vector<Variant> Variants()
{
    return {
        {"width255", Bitmap([](BitmapHeader& h) { h.width = 255; })},
        {"height512", Bitmap([](BitmapHeader& h) { h.height = 512; })},
        {"top-down", Bitmap([](BitmapHeader& h) { h.height = -256; })},
        {"width-high-bits", Bitmap([](BitmapHeader& h) { h.width = 256 + (1 << 16); })},
        {"8-bit", Bitmap([](BitmapHeader& h) { h.bitCount = 8; })},
        {"32-bit", Bitmap([](BitmapHeader& h) { h.bitCount = 32; })},
        {"bit-count-high-byte", Bitmap([](BitmapHeader& h) { h.bitCount = 0x0118; })},
        {"compressed", Bitmap([](BitmapHeader& h) { h.compression = 1; })},
        {"bitfields", Bitmap([](BitmapHeader& h) { h.compression = 3; })},
        {"no-signature", Bitmap([](BitmapHeader& h) { h.signature[0] = h.signature[1] = 'X'; })},
        {"offset122", Bitmap([](BitmapHeader& h) { h.pixelOffset = 122; h.infoHeaderSize = 108; })},
        {"offset138", Bitmap([](BitmapHeader& h) { h.pixelOffset = 138; h.infoHeaderSize = 124; })},
        {"colour-table", Bitmap([](BitmapHeader& h) { h.pixelOffset = 54 + 256 * 4; })},
        {"offset-below-54", Bitmap([](BitmapHeader& h) { h.pixelOffset = 20; })},
        {"offset-far-beyond-end", WithOffsetField(Good(), 0xFFFFFFFFu)},
        {"empty", ""},
        {"ends-inside-width", Cut(Good(), 20)},
        {"ends-inside-planes", Cut(Good(), 27)},
        {"8-bit-ends-after-bit-count", Cut(Bitmap([](BitmapHeader& h) { h.bitCount = 8; }), 29)},
        {"ends-inside-compression", Cut(Good(), 32)},
        {"compressed-ends-after-header", Cut(Bitmap([](BitmapHeader& h) { h.compression = 1; }), 34)},
        {"ends-after-header", Cut(Good(), 54)},
        {"ends-one-byte-short", Cut(Good(), 54 + kPixelBytes - 1)},
        {"large-header-ends-short", Cut(Bitmap([](BitmapHeader& h) { h.pixelOffset = 138; }), 138 + kPixelBytes - 1)},
    };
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
    const std::string good = Good();
    bool written = WriteSeed(dir, "valid-pair", good, good);
    for (const Variant& variant : Variants()) {
        written = WriteSeed(dir, std::string("picture-") + variant.name, variant.bytes, good) && written;
        written = WriteSeed(dir, std::string("mask-") + variant.name, good, variant.bytes) && written;
    }
    return written ? 0 : 1;
}
