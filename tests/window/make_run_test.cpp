// `make run IMAGE=... MASK=...` as a person types it, with paths that hold
// spaces and other shell characters: the viewer opens on exactly that pair.
//
// The program is built beforehand in a folder of its own (the MakeRun.Build
// test), so this one only configures, finds nothing to rebuild and runs.
#include <filesystem>
#include <string>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include "tests/window/viewer_window.h"

namespace {

class MakeRunTest : public ViewerWindowTest {
protected:
    // make's own child runs the viewer, out of this fixture's reach: quit
    // it through its window whatever the test's outcome.
    void TearDown() override
    {
        if (window_ != 0 && ProgramRunning()) {
            PointAtWindow();
            Type(XK_q, 1);
            WaitForProgramEnd();
        }
        ViewerWindowTest::TearDown();
    }
};

TEST_F(MakeRunTest, OpensTheViewerOnPathsWithSpaces)
{
    ASSERT_NO_FATAL_FAILURE(WriteFixture(Terrace{60, 140, 1.0}));
    const std::filesystem::path folder = std::filesystem::path(picturePath_).parent_path() / "my pictures";
    std::filesystem::create_directory(folder);
    const std::string picture = (folder / "it's a (picture).bmp").string();
    const std::string mask = (folder / "the  mask; really.bmp").string();
    std::filesystem::copy_file(picturePath_, picture);
    std::filesystem::copy_file(maskPath_, mask);

    ASSERT_NO_FATAL_FAILURE(LaunchWith(MAKE_PROGRAM, {"-s", "-C", SOURCE_DIR, "run", "BUILD_DIR=" MAKE_RUN_BUILD_DIR,
                                                      "IMAGE=" + picture, "MASK=" + mask}));
    PointAtWindow();
    Type(XK_plus, 4);
    CameraView raised;
    raised.reliefFactor = 2.0;
    ExpectView(raised);

    // Configuring and building print lines of their own before the viewer's.
    QuitAndExpectLoaded(XK_q, GivenPair{Literally(picture), Literally(mask), true});
}

}  // namespace
