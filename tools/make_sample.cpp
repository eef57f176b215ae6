// Writes the sample relief: a 256 x 256 island from fractal noise with a
// fixed seed, as a colour picture and its height mask.
//
//   make_sample island.bmp island_mask.bmp
//
// The picture shows sea, beach, meadow, rock and snow by height, lit from the
// north-west so the flat first frame already reads as a map. The mask is
// grey: black at sea level and below, white at the highest peak.
//
// The output
// is the same on every machine: integer hashing, and double arithmetic with
// nothing but + - * / and sqrt, all exactly rounded.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "common/bitmap_writer.h"

namespace {

constexpr int kSide = 256;  // pixels per side
constexpr std::uint32_t kSeed = 20240611;
constexpr int kOctaves = 6;
constexpr double kBaseCell = 64.0;   // pixels per noise cell in the first octave
constexpr double kRidgeCell = 48.0;  // the same for the mountain ridges
constexpr double kSeaLevel = 0.42;   // raw height where the coast runs
constexpr double kBeachTop = 0.008;  // land heights, 0 at the coast ... 1 at the top
constexpr double kMeadowTop = 0.34;
constexpr double kRockTop = 0.66;

struct Colour {
    double red;
    double green;
    double blue;
};

Colour Mix(const Colour& a, const Colour& b, double t)
{
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t};
}

double Clamp01(double value)
{
    return std::min(1.0, std::max(0.0, value));
}

double SmoothStep(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

// A value in 0 ... 1 for each lattice point, the same for every run.
double LatticeValue(int x, int y, int octave)
{
    std::uint32_t h = kSeed;
    h ^= std::uint32_t(x) * 0x8DA6B343u;
    h ^= std::uint32_t(y) * 0xD8163841u;
    h ^= std::uint32_t(octave) * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

double ValueNoise(double x, double y, int octave)
{
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = int(fx);
    const int iy = int(fy);
    const double tx = SmoothStep(x - fx);
    const double ty = SmoothStep(y - fy);
    const double bottom = LatticeValue(ix, iy, octave) * (1 - tx) + LatticeValue(ix + 1, iy, octave) * tx;
    const double top = LatticeValue(ix, iy + 1, octave) * (1 - tx) + LatticeValue(ix + 1, iy + 1, octave) * tx;
    return bottom * (1 - ty) + top * ty;
}

// Turns the sampling point by a fixed angle (cos 0.8, sin 0.6) between
// octaves, so the lattice's rows and columns do not line up into straight
// edges.
void TurnAndShift(double& x, double& y)
{
    const double turnedX = 0.8 * x - 0.6 * y + 17.0;
    y = 0.6 * x + 0.8 * y + 31.0;
    x = turnedX;
}

// Sum of octaves, each twice as fine and half as strong; about 0 ... 1.
// `first` names the first lattice so different sums use different values.
double FractalNoise(double x, double y, int first, int octaves, double cell, bool ridged)
{
    double sum = 0.0;
    double weight = 0.5;
    double scale = 1.0 / cell;
    double total = 0.0;
    for (int octave = 0; octave < octaves; ++octave) {
        double value = ValueNoise(x * scale, y * scale, first + octave);
        if (ridged) {
            const double fold = 1.0 - std::fabs(2.0 * value - 1.0);
            value = fold * fold;
        }
        sum += value * weight;
        total += weight;
        weight *= 0.5;
        scale *= 2.0;
        TurnAndShift(x, y);
    }
    return sum / total;
}

// Raw height: noise, raised in the middle and sunk towards the edges so the
// land stays clear of the border.
double RawHeight(int column, int row)
{
    const double u = (column - 127.5) / 128.0;
    const double v = (row - 127.5) / 128.0;
    const double distance = std::sqrt(u * u + v * v);
    const double falloff = distance * distance * 1.1;
    return FractalNoise(column, row, 0, kOctaves, kBaseCell, false) * 0.95 + 0.38 - falloff;
}

// Where a pixel's value is kept in a row-major list of the picture's.
std::size_t At(int column, int row)
{
    return std::size_t(row) * kSide + std::size_t(column);
}

// 0 at the coast and below, 1 at the highest point of the island: gentle
// lowlands, with ridges rising out of them further inland.
std::vector<double> LandHeights()
{
    std::vector<double> raw(std::size_t(kSide) * kSide);
    double highest = kSeaLevel;
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            raw[At(column, row)] = RawHeight(column, row);
            highest = std::max(highest, raw[At(column, row)]);
        }
    }
    std::vector<double> land(raw.size());
    double top = 0.0;
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            const std::size_t i = At(column, row);
            const double inland = Clamp01((raw[i] - kSeaLevel) / (highest - kSeaLevel));
            land[i] = inland * inland * 0.45 + inland * FractalNoise(column, row, kOctaves, 4, kRidgeCell, true) * 0.55;
            top = std::max(top, land[i]);
        }
    }
    for (double& height : land) {
        height = top > 0.0 ? height / top : 0.0;
    }
    return land;
}

Colour SeaColour(double raw)
{
    const Colour deep = {0.05, 0.16, 0.38};
    const Colour shallow = {0.16, 0.50, 0.62};
    return Mix(deep, shallow, SmoothStep(Clamp01(1.0 - (kSeaLevel - raw) / 0.18)));
}

Colour LandColour(double t)
{
    const Colour sand = {0.86, 0.79, 0.56};
    const Colour meadowLow = {0.36, 0.62, 0.24};
    const Colour meadowHigh = {0.22, 0.44, 0.16};
    const Colour rock = {0.47, 0.42, 0.36};
    const Colour snow = {0.95, 0.95, 0.97};
    if (t < kBeachTop) {
        return sand;
    }
    if (t < kMeadowTop) {
        const double along = (t - kBeachTop) / (kMeadowTop - kBeachTop);
        const Colour meadow = Mix(meadowLow, meadowHigh, along);
        return along < 0.08 ? Mix(sand, meadow, along / 0.08) : meadow;
    }
    if (t < kRockTop) {
        const double along = (t - kMeadowTop) / (kRockTop - kMeadowTop);
        return along < 0.15 ? Mix(meadowHigh, rock, along / 0.15) : rock;
    }
    const double along = (t - kRockTop) / (1.0 - kRockTop);
    return along < 0.12 ? Mix(rock, snow, along / 0.12) : snow;
}

std::uint8_t ToByte(double unit)
{
    return std::uint8_t(Clamp01(unit) * 255.0 + 0.5);
}

// Light from the north-west (up and to the left in the picture): slopes that
// face it are brighter, slopes that turn away darker.
double Shading(const std::vector<double>& land, int column, int row)
{
    const auto at = [&land](int c, int r) {
        c = std::min(kSide - 1, std::max(0, c));
        r = std::min(kSide - 1, std::max(0, r));
        return land[At(c, r)];
    };
    const double east = at(column + 1, row) - at(column - 1, row);
    const double north = at(column, row + 1) - at(column, row - 1);
    return Clamp01(1.0 + (north - east) * 14.0) * 0.5 + 0.6;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: make_sample picture.bmp mask.bmp\n", stderr);
        return 2;
    }
    const std::vector<double> land = LandHeights();
    const auto picture = [&land](int column, int row) {
        const double raw = RawHeight(column, row);
        if (raw <= kSeaLevel) {
            const Colour sea = SeaColour(raw);
            return Rgb{ToByte(sea.red), ToByte(sea.green), ToByte(sea.blue)};
        }
        const Colour base = LandColour(land[At(column, row)]);
        const double light = Shading(land, column, row);
        return Rgb{ToByte(base.red * light), ToByte(base.green * light), ToByte(base.blue * light)};
    };
    const auto mask = [&land](int column, int row) {
        const std::uint8_t grey = ToByte(land[At(column, row)]);
        return Rgb{grey, grey, grey};
    };
    if (!WriteFileBytes(argv[1], BitmapBytes(BitmapHeader(), picture)) ||
        !WriteFileBytes(argv[2], BitmapBytes(BitmapHeader(), mask))) {
        std::fputs("make_sample: cannot write the sample files\n", stderr);
        return 1;
    }
    return 0;
}
