// q and Q end the program the normal way: status 0, everything it printed
// flushed, nothing on standard error.
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include "tests/window/viewer_window.h"

namespace {

class QuitKeyTest : public ViewerWindowTest, public ::testing::WithParamInterface<KeySym> {};

TEST_P(QuitKeyTest, EndsWithStatusZeroAndTheLoadingMessages)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(PointAtWindow());
    QuitAndExpectLoaded(GetParam());
}

INSTANTIATE_TEST_SUITE_P(WindowKeys, QuitKeyTest, ::testing::Values(KeySym(XK_q), KeySym(XK_Q)),
                         [](const ::testing::TestParamInfo<KeySym>& named) {
    return named.param == XK_q ? "LowerCaseQ" : "UpperCaseQ";
});

}  // namespace
