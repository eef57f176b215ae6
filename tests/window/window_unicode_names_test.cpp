// A pair in folders and files named in Chinese opens as any other: the
// window shows the picture read from those files, and the names are echoed
// as UTF-8.
#include <filesystem>
#include <string>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include "tests/window/viewer_window.h"

namespace {

class UnicodeNamedPairTest : public ViewerWindowTest {};

TEST_F(UnicodeNamedPairTest, OpensAPairNamedInChinese)
{
    ASSERT_NO_FATAL_FAILURE(WriteFixture());
    const std::filesystem::path folder = std::filesystem::path(picturePath_).parent_path() / "王芳" / "图片";
    std::filesystem::create_directories(folder);
    const std::string picture = (folder / "岛.bmp").string();
    const std::string mask = (folder / "岛的高度.bmp").string();
    std::filesystem::rename(picturePath_, picture);
    std::filesystem::rename(maskPath_, mask);
    picturePath_ = picture;
    maskPath_ = mask;

    ASSERT_NO_FATAL_FAILURE(LaunchOnFixture());
    ExpectView(CameraView());
    ASSERT_NO_FATAL_FAILURE(PointAtWindow());
    QuitAndExpectLoaded();
}

}  // namespace
