// Prints what the program should print, from the tests' one copy of its
// console texts, for the test scripts that cannot include that header.
//
//   console_text usage              the banner and the usage lines
//   console_text loaded IMAGE MASK  the banner, both analysis lines, the verdict
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/console_texts.h"

int main(int argc, char** argv)
{
    std::string text;
    if (argc == 2 && std::strcmp(argv[1], "usage") == 0) {
        text = kBanner + kUsage;
    } else if (argc == 4 && std::strcmp(argv[1], "loaded") == 0) {
        text = kBanner + AnalysisLines(argv[2], argv[3]) + kLoaded;
    } else {
        std::fprintf(stderr, "usage: console_text usage | console_text loaded IMAGE MASK\n");
        return 2;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
