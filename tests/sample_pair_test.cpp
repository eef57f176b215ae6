// The sample relief that `make run` opens: written by tools/make_sample.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "common/subprocess.h"
#include "relief/bitmap_pair_reader.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks the bitmap pair the sample tool writes, both as raw bytes and as the relief loaded from
// it. Each test gets a fresh fixture with its own directory and must call Make before reading the
// files. LoadBitmapPair leaves its result in the global reliefGrid, which the island test then
// walks cell by cell.
class SamplePair : public ::testing::Test {
protected:
    // Writes the pair into `dir`; the tool must say nothing and succeed.
    void Make(const TempDir& dir)
    {
        const ProcessResult made =
            RunProcess(MAKE_SAMPLE_PROGRAM, {dir.File("island.bmp"), dir.File("island_mask.bmp")});
        EXPECT_EQ(0, made.exitStatus);
        EXPECT_EQ("", made.standardOutput);
        EXPECT_EQ("", made.standardError);
    }

    TempDir dir_;
};

TEST_F(SamplePair, LoadsAsAReliefToShow)
{
    Make(dir_);
    EXPECT_EQ(LoadOk, LoadBitmapPair(dir_.File("island.bmp").c_str(), dir_.File("island_mask.bmp").c_str()));
}

TEST_F(SamplePair, IsTheSameOnEveryRun)
{
    TempDir again;
    Make(dir_);
    Make(again);
    const std::string picture = FileBytes(dir_.File("island.bmp"));
    // 256 * 256 pixels of 3 bytes make 196608, and 54 bytes of headers bring that to 196662. Rows
    // of 768 bytes are a multiple of 4, so they need no padding.
    EXPECT_EQ(196662u, picture.size());
    EXPECT_TRUE(picture == FileBytes(again.File("island.bmp")));
    EXPECT_TRUE(FileBytes(dir_.File("island_mask.bmp")) == FileBytes(again.File("island_mask.bmp")));
}

// Sea all round at height 0, land in the middle rising to a white peak.
TEST_F(SamplePair, IsAnIslandInTheSea)
{
    Make(dir_);
    // Asserted rather than expected, since everything below reads the grid this load fills.
    ASSERT_EQ(LoadOk, LoadBitmapPair(dir_.File("island.bmp").c_str(), dir_.File("island_mask.bmp").c_str()));
    for (int i = 0; i < kGridSize; ++i) {
        const ReliefVertex* border[] = {&GridCell(reliefGrid, i, 0), &GridCell(reliefGrid, i, kGridSize - 1),
                                        &GridCell(reliefGrid, 0, i), &GridCell(reliefGrid, kGridSize - 1, i)};
        for (const ReliefVertex* cell : border) {
            ASSERT_EQ(0.0f, cell->z) << "at border index " << i;
            ASSERT_GT(cell->blue, cell->red + 0.2f) << "at border index " << i;
        }
    }
    int land = 0;
    float highest = 0.0f;
    for (const ReliefVertex& cell : reliefGrid.cells) {
        land += cell.z > 0.0f ? 1 : 0;
        highest = std::max(highest, cell.z);
    }
    EXPECT_EQ(1.0f, highest);
    // On a 256 x 256 grid these bounds ask for more than 13107 and fewer than 49152 land cells.
    EXPECT_GT(land, kGridCells / 5);
    EXPECT_LT(land, kGridCells * 3 / 4);
    const ReliefVertex& centre = GridCell(reliefGrid, kGridSize / 2, kGridSize / 2);
    EXPECT_GT(centre.z, 0.2f);
}

}  // namespace
