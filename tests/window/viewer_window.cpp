/*
 * Runs the viewer as a separate process and works it through the X display. The fixture bitmaps
 * are written, the process is started, and its window is found, moved and awaited until it draws.
 * Keys then go in, and frames come back to be compared with the camera model for the terrace last
 * written. programEnded_ tells TearDown whether a process is left to kill: AwaitWindow clears it
 * after a start, and WaitForProgramEnd sets it.
 */
#include "tests/window/viewer_window.h"

#include <regex>

#include "common/bitmap_writer.h"
#include "common/window_title.h"
#include "tests/support/console_texts.h"
#include "tests/support/program_under_test.h"

namespace {

constexpr int kStartTimeoutMs = 10000;  // window appears; generous for loaded machines
constexpr int kFrameTimeoutMs = 5000;   // a frame after an event
constexpr int kExitTimeoutMs = 5000;
constexpr int kPlacedX = 50;  // root coordinates of the window once moved
constexpr int kPlacedY = 50;

}  // namespace

std::string Literally(const std::string& text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    // In the replacement $& stands for the matched character, so each special one gains a
    // backslash: a(b).bmp becomes a\(b\)\.bmp.
    return std::regex_replace(text, special, R"(\$&)");
}

void ViewerWindowTest::SetUp()
{
    display_ = xdriver::OpenDisplay();
    ASSERT_NE(nullptr, display_) << "no X display: run the window tests under tools/with-xvfb.sh";
}

void ViewerWindowTest::TearDown()
{
    // The flag starts out true, so a test that never started a program skips the kill.
    if (!programEnded_) {
        WaitForExit(program_, 0);  // kills it
        programEnded_ = true;
    }
    xdriver::CloseDisplay(display_);
    display_ = nullptr;
}

void ViewerWindowTest::Launch(const Terrace& terrace)
{
    ASSERT_NO_FATAL_FAILURE(WriteFixture(terrace));
    ASSERT_NO_FATAL_FAILURE(LaunchOnFixture());
}

void ViewerWindowTest::LaunchOnFixture()
{
    program_ = RunningProcess();
    ASSERT_TRUE(StartProgram({picturePath_, maskPath_}, program_));
    ASSERT_NO_FATAL_FAILURE(AwaitWindow());
}

void ViewerWindowTest::WriteFixture(const Terrace& terrace)
{
    // Kept for ExpectView, which models this same terrace.
    terrace_ = terrace;
    picturePath_ = files_.File("picture.bmp");
    maskPath_ = files_.File("mask.bmp");
    ASSERT_TRUE(WriteFileBytes(picturePath_, BitmapBytes(BitmapHeader(), CellColour)));
    // The mask is white on the terrace's cells whatever terrace.height says, so the model agrees
    // with it only for a height of 1. A default Terrace has last below first and gives an
    // all-black mask.
    const auto height = [&terrace](int column, int row) { return TerraceHeight(terrace, column, row); };
    ASSERT_TRUE(WriteFileBytes(maskPath_, BitmapBytes(BitmapHeader(), height)));
}

void ViewerWindowTest::LaunchWith(const std::string& program, const std::vector<std::string>& arguments)
{
    program_ = RunningProcess();
    ASSERT_TRUE(StartProcess(program, arguments, program_));
    ASSERT_NO_FATAL_FAILURE(AwaitWindow());
}

void ViewerWindowTest::AwaitWindow()
{
    // Cleared before the first check that can fail, so TearDown still kills the program when no
    // window appears.
    programEnded_ = false;
    window_ = xdriver::FindWindowByTitle(display_, kViewerWindowTitle, kStartTimeoutMs);
    if (window_ == 0) {
        CollectOutput(program_);
        FAIL() << "no window titled \"" << kViewerWindowTitle << "\" appeared; standard output:\n"
               << program_.standardOutput << "standard error:\n"
               << program_.standardError;
    }
    // Moved once shown: wine places a window itself as it maps it.
    ASSERT_TRUE(xdriver::WaitUntilViewable(display_, window_, kStartTimeoutMs)) << "the window was never shown";
    ASSERT_TRUE(xdriver::MoveWindow(display_, window_, kPlacedX, kPlacedY, kFrameTimeoutMs))
        << "the window could not be placed fully on screen";
    ASSERT_TRUE(xdriver::WaitForFrame(display_, window_, xdriver::HasNonBlackPixel, kFrameTimeoutMs))
        << "the window stayed black";
}

void ViewerWindowTest::ExpectView(const CameraView& view)
{
    xdriver::Frame last;
    // Frames are tried until one agrees fully with the model, since the program may need time to
    // redraw after a key. The last one is kept to spell out its disagreements on failure.
    const bool seen = xdriver::WaitForFrame(
        display_, window_,
        [&](const xdriver::Frame& frame) { return CompareWithCamera(frame, view, terrace_).empty(); }, kFrameTimeoutMs,
        &last);
    if (!seen) {
        ADD_FAILURE() << "the window does not show the view rotX " << view.rotX << ", rotY " << view.rotY << ", transZ "
                      << view.transZ << ", relief factor " << view.reliefFactor << " at " << view.width << " x "
                      << view.height << ":\n"
                      << (last.width == 0 ? std::string("no frame could be read\n")
                                          : CompareWithCamera(last, view, terrace_));
    }
}

void ViewerWindowTest::PointAtWindow()
{
    xdriver::Geometry geometry;
    ASSERT_TRUE(xdriver::GetGeometry(display_, window_, geometry));
    ASSERT_TRUE(xdriver::MovePointer(display_, window_, geometry.width / 2, geometry.height / 2));
    xdriver::FocusWindow(display_, window_);
}

void ViewerWindowTest::Type(KeySym keysym, int count)
{
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(xdriver::TypeKey(display_, keysym)) << "no key yields keysym " << keysym;
    }
}

bool ViewerWindowTest::ProgramRunning()
{
    CollectOutput(program_);
    return IsRunning(program_);
}

std::string ViewerWindowTest::OutputSoFar()
{
    CollectOutput(program_);
    return program_.standardOutput;
}

ProcessResult ViewerWindowTest::WaitForProgramEnd()
{
    const ProcessResult result = WaitForExit(program_, kExitTimeoutMs);
    // Set whatever the result, so TearDown does not wait on the same process again.
    programEnded_ = true;
    return result;
}

void ViewerWindowTest::QuitAndExpectLoaded(KeySym key, const GivenPair& given)
{
    ASSERT_NO_FATAL_FAILURE(Type(key, 1));
    const ProcessResult result = WaitForProgramEnd();
    EXPECT_EQ(0, result.terminatingSignal) << "still running, or killed";
    EXPECT_EQ(0, result.exitStatus);
    EXPECT_EQ("", ProgramErrors(result.standardError));

    // The names are read back from the analysis lines, then the whole of
    // the loading lines is compared byte for byte.
    const std::string image = given.image.empty() ? Literally(picturePath_) : given.image;
    const std::string mask = given.mask.empty() ? Literally(maskPath_) : given.mask;
    // Groups 1 and 2 are the two names, so a pattern given in GivenPair must hold no capturing
    // group of its own. Literally escapes parentheses and keeps to this.
    const std::regex analysis(ConsoleText("Analyse du fichier image  : (" + image + ")\\.\\.\\.\n" +
                                          "Analyse du fichier masque : (" + mask + ")\\.\\.\\.\n"));
    std::smatch names;
    // The matches in names point into this string, so it has to outlive them.
    const std::string& output = result.standardOutput;
    ASSERT_TRUE(std::regex_search(output, names, analysis)) << output;
    const std::string expected = ConsoleText(kBanner + AnalysisLines(names[1], names[2]) + kLoaded);
    // After starter lines only the tail is compared: with 1000 characters printed and 900
    // expected, the first 100 are skipped. The size check keeps the unsigned subtraction from
    // wrapping; shorter output is compared whole.
    const bool hasRoom = given.afterStarterLines && output.size() > expected.size();
    EXPECT_EQ(expected, hasRoom ? output.substr(output.size() - expected.size()) : output);
}
