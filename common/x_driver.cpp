/*
 * Drives another program's window through the X server: finds it by title, moves and resizes it,
 * reads its pixels and feeds it pointer and key input. OpenDisplay must come first, since it
 * installs the error handler that the traps depend on. Calls that may meet a vanished window run
 * between BeginTrap and EndTrap, which share one error code for the whole process. Waiting is done
 * by polling the server's state against a deadline rather than by listening for events. Input goes
 * through XTest, so it lands wherever the pointer or the focus is at that moment.
 */
#include "common/x_driver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace xdriver {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kWindowPollInterval = std::chrono::milliseconds(1);
constexpr auto kFramePollInterval = std::chrono::milliseconds(4);

// X errors are asynchronous; a call that may meet one clears this, syncs
// and looks at it. The default handler would end the test process.
int lastErrorCode = 0;

// Keeps only the latest code, which is enough to tell whether anything failed. Returning lets the
// program go on.
int RecordError(Display* /*display*/, XErrorEvent* event)
{
    lastErrorCode = event->error_code;
    return 0;
}

void BeginTrap(Display* display)
{
    // Syncing before the reset brings in errors of earlier requests, so they are not blamed on
    // this trap. Traps do not nest: an inner one would wipe the outer one's error, which is why
    // helpers such as TitleOf open none.
    XSync(display, False);
    lastErrorCode = 0;
}

// True when every request sent since BeginTrap succeeded.
bool EndTrap(Display* display)
{
    // Waits until the server has handled all requests sent so far, so that their errors have
    // arrived before the code is read.
    XSync(display, False);
    return lastErrorCode == 0;
}

Clock::time_point DeadlineAfter(int timeoutMs)
{
    // A negative time-out counts as zero, which still gives PollUntil one try.
    return Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
}

// Polls `condition` until it holds or `deadline` passes; it is tried at
// least once, and once more at the deadline.
template <typename Condition>
bool PollUntil(Clock::time_point deadline, std::chrono::milliseconds interval, Condition condition)
{
    for (;;) {
        if (condition()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(interval);
    }
}

// Returns an empty string when the property is missing or has another type. The length of 4096 is
// in units of 4 bytes, so text beyond 16384 bytes is cut off.
std::string Utf8Property(Display* display, Window window, Atom property)
{
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, utf8, &type, &format, &count, &remaining,
                           &data) == Success &&
        type == utf8 && format == 8 && data != nullptr) {
        text.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return text;
}

// Prefers the UTF-8 title that newer toolkits set and falls back to the older WM_NAME. The
// fallback's bytes are taken as they are, without converting their encoding.
std::string TitleOf(Display* display, Window window)
{
    std::string title = Utf8Property(display, window, XInternAtom(display, "_NET_WM_NAME", False));
    if (!title.empty()) {
        return title;
    }
    XTextProperty name;
    if (XGetWMName(display, window, &name) != 0) {
        if (name.value != nullptr && name.format == 8) {
            title.assign(reinterpret_cast<const char*>(name.value), name.nitems);
        }
        if (name.value != nullptr) {
            XFree(name.value);
        }
    }
    return title;
}

// Depth-first through the tree below `parent`; windows that vanish while
// being looked at are skipped.
Window FindBelow(Display* display, Window parent, const std::string& title)
{
    Window root = None;
    Window parentOfParent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &parentOfParent, &children, &count) == 0) {
        return None;
    }
    Window found = None;
    // A child's own title is tested before its descendants, so an outer window wins over one
    // nested inside it. The match must be exact, and the loop ends at the first hit.
    for (unsigned int i = 0; i < count && found == None; ++i) {
        if (TitleOf(display, children[i]) == title) {
            found = children[i];
        } else {
            found = FindBelow(display, children[i], title);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// Shift and width of a channel mask such as 0xff0000.
struct Channel {
    int shift = 0;
    int bits = 0;
};

// For 0x00ff00 the first loop shifts 8 times and the second counts 8 ones, giving shift 8 and bits
// 8. An empty mask gives 0 and 0; without the test for zero the first loop would never end.
Channel ChannelOf(unsigned long mask)
{
    Channel channel;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++channel.shift;
    }
    while ((mask & 1) != 0) {
        mask >>= 1;
        ++channel.bits;
    }
    return channel;
}

std::uint8_t Level(unsigned long value, const Channel& channel)
{
    // A channel without bits would make the maximum 0 and the division below fail.
    if (channel.bits == 0) {
        return 0;
    }
    const unsigned long maximum = (1ul << channel.bits) - 1;
    const unsigned long level = (value >> channel.shift) & maximum;
    // Stretches the channel to 0 ... 255, rounding down: with 5 bits the maximum is 31, so 31
    // becomes 255 and 16 becomes 131.
    return std::uint8_t(level * 255 / maximum);
}

struct PixelFormat {
    Channel red;
    Channel green;
    Channel blue;
};

PixelFormat FormatOf(const XImage* image)
{
    return {ChannelOf(image->red_mask), ChannelOf(image->green_mask), ChannelOf(image->blue_mask)};
}

Pixel PixelOf(unsigned long value, const PixelFormat& format)
{
    return Pixel{Level(value, format.red), Level(value, format.green), Level(value, format.blue)};
}

// Only queues the event; TypeKey flushes once after the whole sequence.
void SendKey(Display* display, KeyCode code, bool press)
{
    XTestFakeKeyEvent(display, code, press ? True : False, CurrentTime);
}

}  // namespace

Display* OpenDisplay()
{
    // The handler is process-wide and replaces the default one, which would end the program on the
    // first X error. The null name below selects the display from the DISPLAY variable.
    XSetErrorHandler(RecordError);
    return XOpenDisplay(nullptr);
}

void CloseDisplay(Display* display)
{
    if (display != nullptr) {
        XCloseDisplay(display);
    }
}

void Sync(Display* display)
{
    XSync(display, False);
}

std::string WindowTitle(Display* display, Window window)
{
    BeginTrap(display);
    std::string title = TitleOf(display, window);
    // An empty result can mean either no title or a window that vanished during the reading.
    return EndTrap(display) ? title : std::string();
}

Window FindWindowByTitle(Display* display, const std::string& title, int timeoutMs)
{
    Window found = None;
    PollUntil(DeadlineAfter(timeoutMs), kWindowPollInterval, [&] {
        // Each try has its own trap, as windows may disappear during the walk. Its outcome is
        // ignored: an error on some other window says nothing about the one found.
        BeginTrap(display);
        for (int screen = 0; screen < ScreenCount(display) && found == None; ++screen) {
            found = FindBelow(display, RootWindow(display, screen), title);
        }
        EndTrap(display);
        return found != None;
    });
    return found;
}

bool GetGeometry(Display* display, Window window, Geometry& geometry)
{
    BeginTrap(display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        EndTrap(display);
        return false;
    }
    Window child = None;
    int rootX = 0;
    int rootY = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame. Translating the window's own corner to the root gives its place on the screen
    // instead.
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &rootX, &rootY, &child);
    if (!EndTrap(display)) {
        return false;
    }
    // Written only once everything has succeeded, so a failed call leaves the caller's values
    // alone.
    geometry.x = rootX;
    geometry.y = rootY;
    geometry.width = attributes.width;
    geometry.height = attributes.height;
    geometry.viewable = attributes.map_state == IsViewable;
    return true;
}

bool WaitUntilViewable(Display* display, Window window, int timeoutMs)
{
    return PollUntil(DeadlineAfter(timeoutMs), kWindowPollInterval, [&] {
        Geometry geometry;
        // A failed query counts as not yet viewable, so the polling goes on until the deadline.
        return GetGeometry(display, window, geometry) && geometry.viewable;
    });
}

bool MoveWindow(Display* display, Window window, int x, int y, int timeoutMs)
{
    // The request is only a wish, since a window manager may alter or refuse it. Success is
    // therefore judged by the position the server reports, in root coordinates; a window placed
    // even one pixel off ends in a time-out.
    XMoveWindow(display, window, x, y);
    XFlush(display);
    return PollUntil(DeadlineAfter(timeoutMs), kWindowPollInterval, [&] {
        Geometry geometry;
        return GetGeometry(display, window, geometry) && geometry.viewable && geometry.x == x && geometry.y == y;
    });
}

bool ResizeWindow(Display* display, Window window, int width, int height, int timeoutMs)
{
    // As with moving, the reported size decides, so a window held to other dimensions by a window
    // manager makes this return false.
    XResizeWindow(display, window, unsigned(width), unsigned(height));
    XFlush(display);
    return PollUntil(DeadlineAfter(timeoutMs), kWindowPollInterval, [&] {
        Geometry geometry;
        return GetGeometry(display, window, geometry) && geometry.viewable && geometry.width == width &&
               geometry.height == height;
    });
}

bool GrabWindow(Display* display, Window window, Frame& frame)
{
    Geometry geometry;
    // XGetImage fails on a window that is not viewable. The state can still change after this
    // check, so the grab itself is trapped as well.
    if (!GetGeometry(display, window, geometry) || !geometry.viewable || geometry.width <= 0 || geometry.height <= 0) {
        return false;
    }
    BeginTrap(display);
    XImage* image =
        XGetImage(display, window, 0, 0, unsigned(geometry.width), unsigned(geometry.height), AllPlanes, ZPixmap);
    // EndTrap stands first so that the trap is closed even when the image is null.
    const bool grabbed = EndTrap(display) && image != nullptr;
    if (!grabbed) {
        if (image != nullptr) {
            XDestroyImage(image);
        }
        return false;
    }
    const PixelFormat format = FormatOf(image);
    frame.width = image->width;
    frame.height = image->height;
    frame.pixels.resize(std::size_t(frame.width) * std::size_t(frame.height));
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            // Pixels are stored row by row from the top: in a frame 640 wide, x 20 and y 20 land
            // at 20 * 640 + 20 = 12820.
            frame.pixels[std::size_t(y) * std::size_t(frame.width) + std::size_t(x)] =
                PixelOf(XGetPixel(image, x, y), format);
        }
    }
    XDestroyImage(image);
    return true;
}

// Coordinates are relative to the window. A point outside it makes the request fail, which returns
// false and leaves `pixel` as it was.
bool ReadPixel(Display* display, Window window, int x, int y, Pixel& pixel)
{
    // XGetImage waits for its reply, so an error shows as a null image here
    // without the two round trips of a trap.
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    pixel = PixelOf(XGetPixel(image, 0, 0), FormatOf(image));
    XDestroyImage(image);
    return true;
}

// The predicate sees only frames that were grabbed successfully. `last` is filled on a time-out
// too, with the latest grabbed frame, so a caller can look at what was there instead.
bool WaitForFrame(Display* display, Window window, const FramePredicate& predicate, int timeoutMs, Frame* last)
{
    Frame frame;
    const bool seen = PollUntil(DeadlineAfter(timeoutMs), kFramePollInterval,
                                [&] { return GrabWindow(display, window, frame) && predicate(frame); });
    if (last != nullptr) {
        *last = std::move(frame);
    }
    return seen;
}

bool HasNonBlackPixel(const Frame& frame)
{
    for (const Pixel& pixel : frame.pixels) {
        if (pixel.red != 0 || pixel.green != 0 || pixel.blue != 0) {
            return true;
        }
    }
    return false;
}

bool MovePointer(Display* display, Window window, int x, int y)
{
    BeginTrap(display);
    Window child = None;
    int rootX = 0;
    int rootY = 0;
    // XTest takes screen positions, so the window point is first translated to the root.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    if (!EndTrap(display)) {
        return false;
    }
    // The -1 means the screen the pointer is on. A return of true says the motion was sent, not
    // that the window has handled it.
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XFlush(display);
    return true;
}

// The press goes to whatever lies under the pointer, so MovePointer has to come first. The button
// stays down until ReleaseButton.
void PressButton(Display* display, unsigned int button)
{
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XFlush(display);
}

void ReleaseButton(Display* display, unsigned int button)
{
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XFlush(display);
}

bool Drag(Display* display, Window window, unsigned int button, int fromX, int fromY, int toX, int toY, int steps)
{
    // With no steps the loop would be skipped and a drag without motion reported as success.
    if (steps < 1) {
        steps = 1;
    }
    if (!MovePointer(display, window, fromX, fromY)) {
        return false;
    }
    PressButton(display, button);
    bool moved = true;
    // Multiplying before dividing makes the last step land exactly on the target: from 0 to 100 in
    // 4 steps gives 25, 50, 75 and 100.
    for (int step = 1; step <= steps && moved; ++step) {
        moved =
            MovePointer(display, window, fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);
    }
    // Released even after a failed move, or the button would stay held for whatever comes next.
    ReleaseButton(display, button);
    return moved;
}

void FocusWindow(Display* display, Window window)
{
    BeginTrap(display);
    // Fails on a window that is not viewable; the trap absorbs that, and the caller is not told.
    // Its closing sync also has the server handle the focus change before later keys are sent.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    EndTrap(display);
}

bool TypeKey(Display* display, KeySym keysym)
{
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code == 0) {
        return false;
    }
    // Level 0 of the key is typed plain, level 1 with Shift. A letter whose
    // key lists only its lower case takes Shift for the upper case.
    int perCode = 0;
    KeySym* levels = XGetKeyboardMapping(display, code, 1, &perCode);
    bool shifted = false;
    if (levels != nullptr) {
        KeySym lower = NoSymbol;
        KeySym upper = NoSymbol;
        XConvertCase(keysym, &lower, &upper);
        // On a key listing '=' and '+', '+' matches level 1 and takes Shift, while '=' matches
        // level 0 and does not. On a key listing only 'a', 'A' differs from its lower case and so
        // takes Shift too.
        shifted = levels[0] != keysym && ((perCode > 1 && levels[1] == keysym) || keysym != lower);
        XFree(levels);
    }
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    // Checked before any event is sent, so a failure leaves no key pressed.
    if (shifted && shift == 0) {
        return false;
    }
    if (shifted) {
        SendKey(display, shift, true);
    }
    SendKey(display, code, true);
    SendKey(display, code, false);
    // Shift goes up last, so it covers both the press and the release of the key and does not stay
    // down afterwards.
    if (shifted) {
        SendKey(display, shift, false);
    }
    XFlush(display);
    return true;
}

}  // namespace xdriver
