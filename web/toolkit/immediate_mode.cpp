// The web build's immediate mode: glBegin, glColor3f, glVertex3f and glEnd
// run here, inside the WebAssembly module, instead of as one call into
// JavaScript each. The corners go into the static slots below, as four
// colour bytes, then x, y and z (w is WebGL's default of 1), and
// consecutive quads are kept until the slot is full or something else is
// called: then one call into JavaScript (drawKeptCorners, in
// web/toolkit/web_gl.js) draws them all, two triangles a quad, in order.
//
// Each draw of a frame (counted from the frame's glClear) has a slot of its
// own, which still holds the corners that draw had in the frame before: the
// new corners are compared with them as they are written, and a draw whose
// corners, count and mode are all the same is drawn from the vertex buffer
// that already holds them. While the relief turns, only the matrices change.
// Where the frame starts only decides which slot a draw compares with, so
// it decides what is saved, never what is drawn.
//
// Every other GL, GLU or toolkit call the program makes draws what is kept
// first (web/toolkit/web_gl.js wraps them), so it sees and changes the state
// as it would have without the keeping.
#include <GL/gl.h>
#include <emscripten.h>

#include <cstdint>
#include <cstring>

namespace {

// Corners of one draw: 2,048 quads, 32 draws a frame, the size that
// measured best when each draw was handed to the GPU at once (see
// docs/performance.md); web_gl.js's index buffer is made for this many.
constexpr int kMaxKeptCorners = 8192;
constexpr int kCornersPerQuad = 4;

struct KeptCorner {
    unsigned char red, green, blue, alpha;
    float x, y, z;
};
static_assert(sizeof(KeptCorner) == 16, "web_gl.js's layout: four bytes, three floats; two words compared");

// The relief's frame is 32 draws (260,100 corners); a frame of more draws
// than slots draws the rest through the last slot, never compared.
constexpr int kKeptDraws = 32;
constexpr int kUnkeptSlot = kKeptDraws;

struct KeptDraw {
    KeptCorner corners[kMaxKeptCorners];
    int count;    // the corners it was last drawn with
    GLenum mode;  // and their primitives
};

KeptDraw keptDraws[kKeptDraws + 1];
int keptSlot = 0;          // the slot being filled: its draw's rank in the frame
bool keptChanged = false;  // a corner written into it differed from the one it held
int keptCount = 0;         // corners in the slot, those of the open glBegin included
int firstOfPrimitive = 0;  // where the open glBegin's corners start
GLenum primitiveMode = GL_QUADS;
bool insideBegin = false;
unsigned char currentColour[4] = {255, 255, 255, 255};

// A colour as a byte, as the page's frames have always had it (and the GL
// emulation makes it): clamped to [0, 1], times 255 in double precision,
// truncated; NaN gives 0.
unsigned char ColourByte(float value)
{
    const double clamped = value;
    if (!(clamped > 0.0)) {
        return 0;
    }
    if (clamped >= 1.0) {
        return 255;
    }
    return static_cast<unsigned char>(clamped * 255.0);
}

}  // namespace

extern "C" {

// web/toolkit/web_gl.js: draws `count` corners from `corners` as primitives
// of `mode`; `slot` is the slot's number (-1 for one never compared), and
// `changed` is 0 where the slot holds what it was last drawn with.
void drawKeptCorners(GLenum mode, const void* corners, int count, int slot, int changed);

// Called by every wrapped GL, GLU and toolkit call before it runs.
EMSCRIPTEN_KEEPALIVE void DrawKeptCorners()
{
    if (insideBegin || keptCount == 0) {
        return;
    }
    KeptDraw& draw = keptDraws[keptSlot];
    const bool kept = keptSlot != kUnkeptSlot;
    const bool changed = !kept || keptChanged || draw.count != keptCount || draw.mode != primitiveMode;
    drawKeptCorners(primitiveMode, draw.corners, keptCount, kept ? keptSlot : -1, changed ? 1 : 0);
    draw.count = keptCount;
    draw.mode = primitiveMode;
    if (kept) {
        ++keptSlot;
    }
    keptChanged = false;
    keptCount = 0;
    firstOfPrimitive = 0;
}

// glClear's: draws what is kept, then the next draw is the frame's first.
EMSCRIPTEN_KEEPALIVE void StartKeptFrame()
{
    DrawKeptCorners();
    if (keptCount == 0) {
        keptSlot = 0;  // inside glBegin with corners kept, their slot stays
    }
}

void glBegin(GLenum mode)
{
    if (insideBegin) {
        return;  // GL ignores a glBegin inside glBegin
    }
    // Only quads follow quads into one draw.
    if (mode != GL_QUADS || primitiveMode != GL_QUADS) {
        DrawKeptCorners();
    }
    primitiveMode = mode;
    firstOfPrimitive = keptCount;
    insideBegin = true;
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue)
{
    currentColour[0] = ColourByte(red);
    currentColour[1] = ColourByte(green);
    currentColour[2] = ColourByte(blue);
    currentColour[3] = 255;
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (!insideBegin) {
        return;  // outside glBegin a vertex draws nothing
    }
    if (keptCount == kMaxKeptCorners) {
        if (primitiveMode != GL_QUADS) {
            return;  // one primitive longer than a draw: the rest is dropped
        }
        // Quads start at a multiple of four, so a full array holds whole
        // quads only: draw them and carry on from the start.
        insideBegin = false;
        DrawKeptCorners();
        insideBegin = true;
    }
    KeptCorner corner;
    corner.red = currentColour[0];
    corner.green = currentColour[1];
    corner.blue = currentColour[2];
    corner.alpha = currentColour[3];
    corner.x = x;
    corner.y = y;
    corner.z = z;
    KeptCorner& held = keptDraws[keptSlot].corners[keptCount++];
    // Once one corner of the draw has differed, the draw is uploaded whole:
    // the rest are only written, so a first frame or a + compares one
    // corner a draw, not all of them.
    if (keptChanged) {
        held = corner;
        return;
    }
    // Compared as bytes, as the vertex buffer holds them (NaN equals itself,
    // -0 is not 0), in two 8-byte words: memcmp is a call and a byte loop
    // in the web build, and this runs for every corner of a frame that
    // turns.
    std::uint64_t heldWords[2];
    std::uint64_t cornerWords[2];
    std::memcpy(heldWords, &held, sizeof heldWords);
    std::memcpy(cornerWords, &corner, sizeof cornerWords);
    if (heldWords[0] != cornerWords[0] || heldWords[1] != cornerWords[1]) {
        keptChanged = true;
        held = corner;
    }
}

void glEnd()
{
    if (!insideBegin) {
        return;
    }
    insideBegin = false;
    if (primitiveMode == GL_QUADS) {
        // A quad left incomplete is no quad; whole ones wait for the next.
        keptCount -= (keptCount - firstOfPrimitive) % kCornersPerQuad;
        return;
    }
    DrawKeptCorners();
}

}  // extern "C"
