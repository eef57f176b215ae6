// Where the pair comes from does not change what the window shows: pipes
// handed on by a shell, ImageMagick writing straight into the viewer, and
// files whose names look like toolkit options.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include "common/frame_measures.h"
#include "tests/window/viewer_window.h"

namespace {

// A raised square, so that the mask's way in is seen as well as the picture's.
const Terrace kSquare{60, 140, 1.0};
constexpr int kPlusPresses = 4;

class WindowSourcesTest : public ViewerWindowTest {
protected:
    // Raises the relief, checks the view against the camera and returns it.
    xdriver::Frame RaisedFrame()
    {
        xdriver::Frame frame;
        PointAtWindow();
        Type(XK_plus, kPlusPresses);
        CameraView raised;
        raised.reliefFactor = 0.5 * kPlusPresses;
        ExpectView(raised);
        EXPECT_TRUE(xdriver::GrabWindow(display_, window_, frame));
        return frame;
    }
};

struct ShellLine {
    const char* name;
    const char* script;     // $0 the program, $1 the picture, $2 the mask
    const char* imageName;  // what the program is given, as patterns
    const char* maskName;
};

void PrintTo(const ShellLine& line, std::ostream* out)
{
    *out << line.name;
}

class PipedPairTest : public WindowSourcesTest, public ::testing::WithParamInterface<ShellLine> {};

TEST_P(PipedPairTest, ShowsWhatItsFilesShow)
{
    ASSERT_NO_FATAL_FAILURE(Launch(kSquare));
    const xdriver::Frame fromFiles = RaisedFrame();
    ASSERT_NO_FATAL_FAILURE(QuitAndExpectLoaded(XK_q, {".*", ".*"}));

    // The program is exec'd, so the process watched is the viewer itself.
    ASSERT_NO_FATAL_FAILURE(
        LaunchWith("/bin/bash", {"-c", GetParam().script, ORVANE2_PROGRAM, picturePath_, maskPath_}));
    const xdriver::Frame fromPipes = RaisedFrame();
    EXPECT_EQ(0.0, xdriver::ChangedShare(fromFiles, fromPipes, 0)) << "share of pixels that differ";
    QuitAndExpectLoaded(XK_q, {GetParam().imageName, GetParam().maskName});
}

INSTANTIATE_TEST_SUITE_P(Shells, PipedPairTest,
                         ::testing::Values(ShellLine{"ProcessSubstitution", "exec \"$0\" <(cat \"$1\") <(cat \"$2\")",
                                                     "/dev/fd/[0-9]+", "/dev/fd/[0-9]+"},
                                           ShellLine{"StandardInput", "exec \"$0\" /dev/stdin \"$2\" < <(cat \"$1\")",
                                                     "/dev/stdin", "/.*/mask\\.bmp"}),
                         [](const ::testing::TestParamInfo<ShellLine>& named) {
    return std::string(named.param.name);
});

// The README's line, with ImageMagick's converter writing each bitmap into
// a pipe: the window shows the picture the converter was given.
TEST_F(WindowSourcesTest, ShowsWhatImageMagickWritesIntoIt)
{
    ASSERT_NO_FATAL_FAILURE(WriteFixture(kSquare));
    const std::string photo = picturePath_ + ".png";
    const std::string heights = maskPath_ + ".png";
    for (const auto& [from, to] : {std::pair{picturePath_, photo}, std::pair{maskPath_, heights}}) {
        const ProcessResult made = RunProcess(CONVERT_PROGRAM, {from, to});
        ASSERT_EQ(0, made.exitStatus) << made.standardError;
    }
    const char line[] = "exec \"$0\" <(\"$3\" \"$1\" -resize 256x256! -type TrueColor bmp:-) \\\n"
                        "           <(\"$3\" \"$2\" -resize 256x256! -type TrueColor bmp:-)";
    ASSERT_NO_FATAL_FAILURE(LaunchWith("/bin/bash", {"-c", line, ORVANE2_PROGRAM, photo, heights, CONVERT_PROGRAM}));
    ExpectView(CameraView());
    RaisedFrame();
    QuitAndExpectLoaded(XK_q, {"/dev/fd/[0-9]+", "/dev/fd/[0-9]+"});
}

// Two valid bitmaps named like the toolkit's own options are loaded and
// shown in the usual window on the usual display.
TEST_F(WindowSourcesTest, TakesFilesNamedLikeToolkitOptions)
{
    ASSERT_NO_FATAL_FAILURE(WriteFixture());
    const std::string folder = std::filesystem::path(picturePath_).parent_path();
    std::filesystem::copy_file(picturePath_, folder + "/-display");
    std::filesystem::copy_file(maskPath_, folder + "/:99");
    ASSERT_NO_FATAL_FAILURE(
        LaunchWith("/bin/bash", {"-c", "cd \"$1\" && exec \"$0\" -display :99", ORVANE2_PROGRAM, folder}));
    ExpectView(CameraView());
    xdriver::Geometry geometry;
    ASSERT_TRUE(xdriver::GetGeometry(display_, window_, geometry));
    EXPECT_EQ(500, geometry.width);
    EXPECT_EQ(500, geometry.height);
    PointAtWindow();
    QuitAndExpectLoaded(XK_q, {"-display", ":99"});
}

}  // namespace
