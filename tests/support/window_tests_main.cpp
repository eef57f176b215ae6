// The window tests' main: under ctest they run on the private X server that
// the x_server fixture started, whose display is named in the file that
// ORVANE2_TEST_DISPLAY_FILE gives; the programs they start inherit it.
// Started by hand, without that variable, they use $DISPLAY as it is.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// False when the file is named but holds no display.
bool UseFixtureDisplay()
{
    const char* file = std::getenv("ORVANE2_TEST_DISPLAY_FILE");
    if (file == nullptr) {
        return true;
    }
    char display[64] = {};
    std::FILE* stream = std::fopen(file, "r");
    const bool read = stream != nullptr && std::fgets(display, sizeof display, stream) != nullptr;
    if (stream != nullptr) {
        std::fclose(stream);
    }
    display[std::strcspn(display, "\n")] = '\0';
    if (!read || display[0] != ':') {
        std::fprintf(stderr, "No X server display in %s: the x_server fixture did not start one\n", file);
        return false;
    }
    return setenv("DISPLAY", display, 1) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!UseFixtureDisplay()) {
        return 1;
    }
    return RUN_ALL_TESTS();
}
