// File names in any script: the file named is the file read, and its name
// comes out on standard output as UTF-8, byte for byte as it was given.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/case_files.h"
#include "tests/support/console_texts.h"
#include "tests/support/program_under_test.h"
#include "tests/support/temp_dir.h"

namespace {

// Writes the shared table's case `caseName` to `folder`/`name` inside
// `dir`, making the folder.
std::string WriteNamed(const TempDir& dir, const std::string& folder, const std::string& name,
                       const std::string& caseName)
{
    std::filesystem::create_directories(dir.File(folder));
    const std::string path = dir.File(folder + "/" + name);
    EXPECT_TRUE(WriteBitmapCase(path, caseName)) << path;
    return path;
}

// Beyond the ANSI code pages: Chinese, Cyrillic, Greek, and an emoji, which
// takes two UTF-16 units.
TEST(UnicodeNameTest, ReadsTheFileNamedAndEchoesItsName)
{
    TempDir dir;
    const std::string good = WriteNamed(dir, "good", "good.bmp", "valid");
    const struct {
        const char* folder;
        const char* name;
    } names[] = {
        {"王芳/图片", "岛.bmp"},
        {"Фотографии", "остров.bmp"},
        {"Εικόνες", "νησί.bmp"},
        {"\xF0\x9F\x8F\x9D\xEF\xB8\x8F", "\xF0\x9F\x97\xBA.bmp"},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        const std::string eightBit = WriteNamed(dir, n.folder, n.name, "8-bit");
        ExpectConsole({eightBit, good}, kBanner + AnalysisLines(eightBit, good) + kBadDepth);
        ExpectConsole({good, eightBit}, kBanner + AnalysisLines(good, eightBit) + kBadDepth);
    }
}

// A name whose letters have look-alikes in a code page must not open the
// look-alike: Windows' best fit turns Łódź into Lodz, or into Lódz where
// the code page has ó.
TEST(UnicodeNameTest, OpensTheNamedFileNotItsLookAlike)
{
    TempDir dir;
    const std::string good = WriteNamed(dir, "good", "good.bmp", "valid");
    const std::string named = WriteNamed(dir, "Łódź", "cut.bmp", "8-bit");
    for (const char* lookAlike : {"Lodz", "Lódz"}) {
        WriteNamed(dir, lookAlike, "cut.bmp", "compressed");
    }
    ExpectConsole({named, good}, kBanner + AnalysisLines(named, good) + kBadDepth);

    // Only the look-alike there: the named file is missing.
    std::filesystem::remove(named);
    ExpectConsole({named, good}, kBanner + AnalysisLines(named, good) + kNotFound);
}

}  // namespace
