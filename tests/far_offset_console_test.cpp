// A pixel-data offset near 4 GiB: the length check must seek past the end
// of the file, not wrap around to the pixels that follow the header. A
// picture that wrapped would pass its own check and let the mask's fault be
// reported instead of its own.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/case_files.h"
#include "tests/support/console_texts.h"
#include "tests/support/program_under_test.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(FarOffsetConsoleTest, PictureWithOffsetNearFourGibIsReportedBeforeAFaultyMask)
{
    TempDir dir;
    const std::string far = dir.File("far.bmp");
    const std::string eightBit = dir.File("eight.bmp");
    // Its pixels are all there, right after the header, and its offset of
    // 0xFFFFFFFF plus their length lands inside the file once cut to 32 bits.
    ASSERT_TRUE(WriteBitmapCase(far, "offset-far-beyond-end"));
    ASSERT_TRUE(WriteBitmapCase(eightBit, "8-bit"));
    ExpectConsole({far, eightBit}, kBanner + AnalysisLines(far, eightBit) + kBadResolution);
}

}  // namespace
