// Drives a real window through the X server the way a person would: find it
// by its title, place it, read its pixels and send it pointer and key events
// with XTest. Plain Xlib, no toolkit.
//
// Every wait polls with a short interval until its condition holds or its
// time-out passes; nothing sleeps long.
//
// Typical use:
//
//   Display* display = xdriver::OpenDisplay();            // from $DISPLAY
//   Window window = xdriver::FindWindowByTitle(display, "Title", 5000);
//   xdriver::MoveWindow(display, window, 50, 50, 2000);   // fully on screen
//   xdriver::Frame frame;
//   xdriver::WaitForFrame(display, window, xdriver::HasNonBlackPixel, 5000, &frame);
//   xdriver::MovePointer(display, window, 100, 100);
//   xdriver::PressButton(display, xdriver::kLeftButton);
//   ...
//   xdriver::CloseDisplay(display);
//
// X errors (a window that vanished, a grab of an unmapped window) never end
// the calling process: the call that met them returns false / 0 instead.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xdriver {

// --- Display ---------------------------------------------------------------

// Opens the display named by $DISPLAY; nullptr when it is unset or cannot be
// reached. Also installs an error handler that records X errors instead of
// ending the process.
Display* OpenDisplay();
void CloseDisplay(Display* display);

// Waits until the server has handled every request sent so far (XSync).
void Sync(Display* display);

// --- Windows ---------------------------------------------------------------

// The title of `window`: _NET_WM_NAME if set, else WM_NAME; "" when none.
std::string WindowTitle(Display* display, Window window);

// Walks the whole window tree for a window whose title is exactly `title`,
// polling every millisecond or so until it appears or `timeoutMs` passes.
// Returns the window, or 0 (None) on time-out.
Window FindWindowByTitle(Display* display, const std::string& title, int timeoutMs);

struct Geometry {
    int x = 0;  // position of the window's inside, root coordinates
    int y = 0;
    int width = 0;  // size of the window's inside, pixels
    int height = 0;
    bool viewable = false;  // mapped, and all its ancestors mapped
};

// False when the window no longer exists.
bool GetGeometry(Display* display, Window window, Geometry& geometry);

// Waits until the window is mapped and viewable. False on time-out.
bool WaitUntilViewable(Display* display, Window window, int timeoutMs);

// Moves / resizes the window and waits until the server reports the new
// position / size and the window is viewable. False on time-out.
//
// A window that no window manager placed may start at (-1, -1), partly off
// screen, where its pixels cannot be read: move it first.
bool MoveWindow(Display* display, Window window, int x, int y, int timeoutMs);
bool ResizeWindow(Display* display, Window window, int width, int height, int timeoutMs);

// --- Pixels ----------------------------------------------------------------

struct Pixel {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// The window's content as 8-bit RGB, rows top to bottom.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;  // width * height, row-major

    const Pixel& At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Reads the whole window (XGetImage). False when the window is gone or not
// fully on screen and viewable.
bool GrabWindow(Display* display, Window window, Frame& frame);

// Reads the one pixel at (x, y) of the window, far cheaper than a whole
// grab: for watching a frame arrive. False while it cannot be read there.
bool ReadPixel(Display* display, Window window, int x, int y, Pixel& pixel);

using FramePredicate = std::function<bool(const Frame&)>;

// Grabs the window every few milliseconds until `predicate` holds for a
// grab or `timeoutMs` passes. The last frame grabbed is left in `*last`
// (when not null), so a failing caller can tell what it saw instead.
bool WaitForFrame(Display* display, Window window, const FramePredicate& predicate, int timeoutMs,
                  Frame* last = nullptr);

// A predicate for WaitForFrame: some pixel is not pure black.
bool HasNonBlackPixel(const Frame& frame);

// --- Input (XTest) ---------------------------------------------------------
//
// Each call sends real device events and flushes them to the server; it
// does not wait for the program to react. Call Sync to wait until the server
// has delivered them, then WaitForFrame to see their effect.

// Pointer to (x, y) in `window`'s coordinates (origin top left).
bool MovePointer(Display* display, Window window, int x, int y);

// The buttons as X numbers them; the wheel turns as presses of 4 and 5.
constexpr unsigned int kLeftButton = 1;
constexpr unsigned int kMiddleButton = 2;
constexpr unsigned int kRightButton = 3;
constexpr unsigned int kWheelUp = 4;
constexpr unsigned int kWheelDown = 5;

void PressButton(Display* display, unsigned int button);
void ReleaseButton(Display* display, unsigned int button);

// Presses `button` at (fromX, fromY), moves to (toX, toY) in `steps` equal
// motion events (at least 1) and releases it there.
bool Drag(Display* display, Window window, unsigned int button, int fromX, int fromY, int toX, int toY, int steps);

// Gives `window` the keyboard focus, as a window manager would on a click.
void FocusWindow(Display* display, Window window);

// Presses and releases the key that yields `keysym` (e.g. XK_plus, XK_minus,
// XK_q, XK_Q), holding Shift around it when the keymap puts the keysym on
// the shifted level. False when no key of the keymap yields it.
bool TypeKey(Display* display, KeySym keysym);

}  // namespace xdriver
