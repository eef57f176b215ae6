/*
 * Builds the table of good and broken bitmaps, each paired with the result code expected for it.
 * Header changes are made before the file is written, so its layout follows them, while cuts and
 * the offset patch act on finished bytes. Both routes start from the default header, so a case
 * departs from a valid file only in what its row changes.
 */
#include "common/bitmap_cases.h"

namespace {

constexpr std::size_t kPixelOffsetField = 10;  // byte offset in the file header
// 54 header bytes plus 256 table entries of 4 bytes put the pixels at 1078.
constexpr std::uint32_t kColourTableOffset = 54 + 256 * 4;

}  // namespace

// The change comes before writing, so a new pixelOffset also moves the pixels, unlike
// WithPixelOffsetField. A plain function pointer accepts only lambdas without captures.
std::string BitmapWithHeader(const PixelSource& pixels, void (*change)(BitmapHeader&))
{
    BitmapHeader header;
    change(header);
    return BitmapBytes(header, pixels);
}

std::string CutBitmap(std::string bytes, std::size_t length)
{
    // A length above the current size would pad with zero bytes instead of cutting.
    bytes.resize(length);
    return bytes;
}

std::string WithPixelOffsetField(std::string bytes, std::uint32_t offset)
{
    // Low byte first: 0x80000000 becomes 00 00 00 80 in bytes 10 to 13, so the string must hold at
    // least 14 bytes.
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[kPixelOffsetField + i] = char((offset >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// The result points into `cases`, so it holds only while that vector lives and is not changed.
const BitmapCase* FindBitmapCase(const std::vector<BitmapCase>& cases, const std::string& name)
{
    for (const BitmapCase& c : cases) {
        if (name == c.name) {
            return &c;
        }
    }
    return nullptr;
}

std::vector<BitmapCase> BitmapCases(const PixelSource& pixels)
{
    const auto with = [&pixels](void (*change)(BitmapHeader&)) { return BitmapWithHeader(pixels, change); };
    const std::string good = BitmapBytes(BitmapHeader(), pixels);
    // The high-bits sizes show up a reader that looks at too few bytes: 256 + (1 << 16) is 65792,
    // whose low 16 bits are still 256. The cut lengths follow the header layout: width fills bytes
    // 18 to 21, planes 26 and 27, bit count 28 and 29, compression 30 to 33. A cut at 29 therefore
    // keeps only the low byte of the bit count.
    return {
        {"valid", good, LoadOk},
        {"width255", with([](BitmapHeader& h) { h.width = 255; }), LoadBadResolution},
        {"height512", with([](BitmapHeader& h) { h.height = 512; }), LoadBadResolution},
        {"top-down", with([](BitmapHeader& h) { h.height = -256; }), LoadBadResolution},
        {"width-high-bits", with([](BitmapHeader& h) { h.width = 256 + (1 << 16); }), LoadBadResolution},
        {"height-high-bits", with([](BitmapHeader& h) { h.height = 256 + (1 << 24); }), LoadBadResolution},
        {"8-bit", with([](BitmapHeader& h) { h.bitCount = 8; }), LoadBadBitDepth},
        {"32-bit", with([](BitmapHeader& h) { h.bitCount = 32; }), LoadBadBitDepth},
        {"bit-count-high-byte", with([](BitmapHeader& h) { h.bitCount = 0x0118; }), LoadOk},
        {"compressed", with([](BitmapHeader& h) { h.compression = 1; }), LoadCompressed},
        {"bitfields", with([](BitmapHeader& h) { h.compression = 3; }), LoadCompressed},
        {"compression-high-byte", with([](BitmapHeader& h) { h.compression = 1u << 24; }), LoadCompressed},
        {"no-signature", with([](BitmapHeader& h) { h.signature[0] = h.signature[1] = 'X'; }), LoadOk},
        {"offset122", with([](BitmapHeader& h) {
             // 14 bytes of file header and 108 of info header end at 122.
             h.pixelOffset = 122;
             h.infoHeaderSize = 108;
         }),
         LoadOk},
        {"offset138", with([](BitmapHeader& h) {
             h.pixelOffset = 138;
             h.infoHeaderSize = 124;
         }),
         LoadOk},
        {"colour-table", with([](BitmapHeader& h) { h.pixelOffset = kColourTableOffset; }), LoadOk},
        {"offset-below-54", with([](BitmapHeader& h) { h.pixelOffset = 20; }), LoadOk},
        // Past 2 GiB and at the 4 GiB top: neither may wrap round to the
        // pixels that follow the header.
        {"offset-past-2-gib", WithPixelOffsetField(good, 0x80000000u), LoadBadResolution},
        {"offset-far-beyond-end", WithPixelOffsetField(good, 0xFFFFFFFFu), LoadBadResolution},
        {"empty", "", LoadBadResolution},
        {"ends-inside-width", CutBitmap(good, 20), LoadBadResolution},
        {"ends-inside-planes", CutBitmap(good, 27), LoadBadResolution},
        {"8-bit-ends-after-bit-count", CutBitmap(with([](BitmapHeader& h) { h.bitCount = 8; }), 29), LoadBadBitDepth},
        {"ends-inside-compression", CutBitmap(good, 32), LoadBadResolution},
        {"compressed-ends-after-header", CutBitmap(with([](BitmapHeader& h) { h.compression = 1; }), 34),
         LoadCompressed},
        {"ends-inside-unchecked-header", CutBitmap(good, 40), LoadBadResolution},
        {"ends-after-header", CutBitmap(good, 54), LoadBadResolution},
        {"ends-inside-pixels", CutBitmap(good, 54 + kBitmapPixelBytes / 2), LoadBadResolution},
        {"ends-one-byte-short", CutBitmap(good, 54 + kBitmapPixelBytes - 1), LoadBadResolution},
        {"colour-table-ends-inside-table",
         CutBitmap(with([](BitmapHeader& h) { h.pixelOffset = kColourTableOffset; }), 500), LoadBadResolution},
        {"large-header-ends-short",
         CutBitmap(with([](BitmapHeader& h) { h.pixelOffset = 138; }), 138 + kBitmapPixelBytes - 1), LoadBadResolution},
    };
}
