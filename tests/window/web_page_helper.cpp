// The native half of the browser tests:
//
//   web_page_helper fixtures DIR
//       writes the fixture bitmaps into DIR and prints, as JSON, each pair
//       the page is to be given with exactly what its console must show,
//       and what the bundled island gives;
//   web_page_helper judge ROTX ROTY TRANSZ FACTOR FIRST LAST HEIGHT < FRAME
//       judges a 500 x 500 frame (RGB bytes, top row first) against the
//       camera model for that view and terrace, as the window tests do;
//       prints the disagreements and fails when there are any.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "common/bitmap_cases.h"
#include "common/bitmap_writer.h"
#include "tests/support/console_texts.h"
#include "tests/window/camera_model.h"

namespace {

constexpr int kFrameSize = 500;

// The terrace of the window tests' key test, as the page's tests give it.
const Terrace kTerrace = {60, 140, 1.0};

std::string Json(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        default:
            quoted += c;
            break;
        }
    }
    return quoted + "\"";
}

int WriteFixtures(const std::string& dir)
{
    const auto flat = [](int, int) { return Rgb{0, 0, 0}; };
    const auto terrace = [](int column, int row) { return TerraceHeight(kTerrace, column, row); };
    const std::vector<BitmapCase> refused = BitmapCases(CellColour);
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"picture.bmp", BitmapBytes(BitmapHeader(), CellColour)},
        {"flat.bmp", BitmapBytes(BitmapHeader(), flat)},
        {"terrace.bmp", BitmapBytes(BitmapHeader(), terrace)},
        {"narrow.bmp", FindBitmapCase(refused, "width255")->bytes},
        {"eight.bmp", FindBitmapCase(refused, "8-bit")->bytes},
        {"packed.bmp", FindBitmapCase(refused, "compressed")->bytes},
    };
    for (const auto& file : files) {
        if (!WriteFileBytes(dir + "/" + file.name, file.bytes)) {
            std::printf("cannot write %s/%s\n", dir.c_str(), file.name);
            return 1;
        }
    }
    // missing.bmp is never written: the page is sent to fetch it and fails.
    const struct {
        const char* image;
        const char* mask;
        const std::string& verdict;
    } pairs[] = {
        {"picture.bmp", "flat.bmp", kLoaded},          {"narrow.bmp", "flat.bmp", kBadResolution},
        {"picture.bmp", "narrow.bmp", kBadResolution}, {"eight.bmp", "flat.bmp", kBadDepth},
        {"picture.bmp", "eight.bmp", kBadDepth},       {"packed.bmp", "flat.bmp", kCompressed},
        {"picture.bmp", "packed.bmp", kCompressed},    {"missing.bmp", "flat.bmp", kNotFound},
        {"picture.bmp", "missing.bmp", kNotFound},     {"narrow.bmp", "eight.bmp", kBadResolution},
    };
    std::string json = "{\"sample\": " + Json(kBanner + AnalysisLines("island.bmp", "island_mask.bmp") + kLoaded) +
                       ",\n \"pairs\": [\n";
    for (const auto& pair : pairs) {
        json += &pair == pairs ? "" : ",\n";
        json += "  {\"image\": " + Json(pair.image) + ", \"mask\": " + Json(pair.mask) +
                ", \"console\": " + Json(kBanner + AnalysisLines(pair.image, pair.mask) + pair.verdict) + "}";
    }
    std::cout << json << "\n]}\n";
    return 0;
}

int Judge(char** values)
{
    CameraView view;
    view.rotX = std::atof(values[0]);
    view.rotY = std::atof(values[1]);
    view.transZ = std::atof(values[2]);
    view.reliefFactor = std::atof(values[3]);
    Terrace terrace;
    terrace.first = std::atoi(values[4]);
    terrace.last = std::atoi(values[5]);
    terrace.height = std::atof(values[6]);

    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(std::cin)),
                                           std::istreambuf_iterator<char>());
    xdriver::Frame frame;
    frame.width = kFrameSize;
    frame.height = kFrameSize;
    if (bytes.size() != std::size_t(kFrameSize) * kFrameSize * 3) {
        std::printf("frame holds %zu bytes, expected %d\n", bytes.size(), kFrameSize * kFrameSize * 3);
        return 1;
    }
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        frame.pixels.push_back(xdriver::Pixel{bytes[i], bytes[i + 1], bytes[i + 2]});
    }
    const std::string disagreements = CompareWithCamera(frame, view, terrace);
    std::fputs(disagreements.c_str(), stdout);
    return disagreements.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "fixtures" && argc == 3) {
        return WriteFixtures(argv[2]);
    }
    if (command == "judge" && argc == 9) {
        return Judge(argv + 2);
    }
    std::printf("usage: web_page_helper fixtures DIR | judge ROTX ROTY TRANSZ FACTOR FIRST LAST HEIGHT < FRAME\n");
    return 1;
}
