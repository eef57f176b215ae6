// A pair prepared with ImageMagick as the README says, from any picture and
// any greyscale height map, must show the same relief whichever of its two
// bitmap writers made it.
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/subprocess.h"
#include "relief/bitmap_pair_reader.h"
#include "tests/support/temp_dir.h"

namespace {

// Size of the information header, which tells the two writers apart.
std::uint32_t InfoHeaderSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char field[4] = {};
    in.seekg(14);
    in.read(reinterpret_cast<char*>(field), 4);
    return std::uint32_t(field[0]) | std::uint32_t(field[1]) << 8 | std::uint32_t(field[2]) << 16 |
           std::uint32_t(field[3]) << 24;
}

double MeanDifference(const ReliefGrid& a, const ReliefGrid& b, float ReliefVertex::*field)
{
    double sum = 0.0;
    for (int i = 0; i < kGridCells; ++i) {
        sum += std::fabs(double(a.cells[i].*field) - double(b.cells[i].*field));
    }
    return sum / kGridCells;
}

class ImageMagickPair : public ::testing::Test {
protected:
    void Run(const std::string& program, const std::vector<std::string>& arguments)
    {
        const ProcessResult result = RunProcess(program, arguments);
        ASSERT_EQ(0, result.exitStatus) << program << " " << (arguments.empty() ? "" : arguments.back()) << "\n"
                                        << result.standardError;
    }

    // The grid the program would show for a pair, or nothing when it refuses it.
    std::unique_ptr<ReliefGrid> Load(const std::string& picture, const std::string& mask)
    {
        const LoadResult result = LoadBitmapPair(dir_.File(picture).c_str(), dir_.File(mask).c_str());
        EXPECT_EQ(LoadOk, result) << picture << ", " << mask;
        if (result != LoadOk) {
            return nullptr;
        }
        auto grid = std::make_unique<ReliefGrid>();
        *grid = reliefGrid;
        return grid;
    }

    TempDir dir_;
};

TEST_F(ImageMagickPair, BothWritersGiveTheSameRelief)
{
    // Starting points of another size: a colour PNG and a greyscale PNG,
    // made from the sample relief.
    Run(MAKE_SAMPLE_PROGRAM, {dir_.File("island.bmp"), dir_.File("island_mask.bmp")});
    Run(CONVERT_PROGRAM, {dir_.File("island.bmp"), "-resize", "300x300!", dir_.File("photo.png")});
    Run(CONVERT_PROGRAM,
        {dir_.File("island_mask.bmp"), "-resize", "300x300!", "-colorspace", "Gray", dir_.File("heights.png")});

    // The README's commands, once with the default writer and once with BMP3.
    for (const char* name : {"photo", "heights"}) {
        const std::string source = dir_.File(std::string(name) + ".png");
        Run(CONVERT_PROGRAM, {source, "-auto-orient", "-resize", "256x256!", "-type", "TrueColor",
                              dir_.File(std::string(name) + ".bmp")});
        Run(CONVERT_PROGRAM, {source, "-auto-orient", "-resize", "256x256!", "-type", "TrueColor",
                              "BMP3:" + dir_.File(std::string(name) + "3.bmp")});
    }
    if (HasFatalFailure()) {
        return;
    }
    // The two writers really differ: a long colour-space header, and the
    // classic 40-byte one.
    EXPECT_LT(40u, InfoHeaderSize(dir_.File("photo.bmp")));
    EXPECT_EQ(40u, InfoHeaderSize(dir_.File("photo3.bmp")));

    const std::unique_ptr<ReliefGrid> original = Load("island.bmp", "island_mask.bmp");
    const std::unique_ptr<ReliefGrid> fromDefault = Load("photo.bmp", "heights.bmp");
    const std::unique_ptr<ReliefGrid> fromBmp3 = Load("photo3.bmp", "heights3.bmp");
    ASSERT_TRUE(original && fromDefault && fromBmp3);
    EXPECT_EQ(0, std::memcmp(fromDefault->cells, fromBmp3->cells, sizeof fromDefault->cells));

    // And it is the picture that went in, upright and in its own colours,
    // give or take what resizing twice smooths away.
    for (float ReliefVertex::*field :
         {&ReliefVertex::red, &ReliefVertex::green, &ReliefVertex::blue, &ReliefVertex::z}) {
        EXPECT_LT(MeanDifference(*original, *fromDefault, field), 0.02);
    }
}

}  // namespace
