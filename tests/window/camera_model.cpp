#include "tests/window/camera_model.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfFieldOfView = 45.0;  // degrees, vertical
constexpr double kNearPlane = 1.0;         // world units
constexpr double kFarPlane = 9999.0;
constexpr double kEyeDistance = 50.0;   // from the grid's centre, before transZ
constexpr double kCellsPerUnit = 2.55;  // 255 cells across 100 units
constexpr double kGridHalfSpan = 50.0;  // world units
constexpr double kLastIndex = 255.0;
constexpr double kMargin = 1.5;       // cells either side of an edge left unjudged
constexpr double kClipMargin = 0.02;  // share of a clip plane's depth either side left unjudged
constexpr double kTolerance = 1.0;    // cells, for rasterisation and colour rounding
constexpr int kSampleStep = 7;        // pixels between judged pixels
constexpr int kReported = 6;          // disagreements spelt out

struct Vector {
    double x;
    double y;
    double z;
};

double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}

Vector TurnAboutX(const Vector& v, double degrees)
{
    const double c = std::cos(Radians(degrees));
    const double s = std::sin(Radians(degrees));
    return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}

Vector TurnAboutY(const Vector& v, double degrees)
{
    const double c = std::cos(Radians(degrees));
    const double s = std::sin(Radians(degrees));
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// The camera puts the grid at eye = T(0, 0, -distance) Rx(rotX) Ry(rotY) grid;
// this undoes it, taking an eye-space vector back to the grid's frame.
Vector ToGrid(const Vector& eye, const CameraView& view)
{
    return TurnAboutY(TurnAboutX(eye, -view.rotX), -view.rotY);
}

struct Ray {
    Vector origin;     // the eye, in the grid's frame
    Vector direction;  // one unit of eye depth per unit of travel
};

Ray RayThrough(const CameraView& view, int x, int y)
{
    const double halfHeight = std::tan(Radians(kHalfFieldOfView));
    const double aspect = double(view.width) / view.height;
    const double u = (x + 0.5) * 2.0 / view.width - 1.0;
    const double v = 1.0 - (y + 0.5) * 2.0 / view.height;
    const Vector direction = {u * halfHeight * aspect, v * halfHeight, -1.0};
    const Vector eye = {0.0, 0.0, view.transZ + kEyeDistance};
    return {ToGrid(eye, view), ToGrid(direction, view)};
}

struct Hit {
    bool exists = false;
    bool atClipPlane = false;  // too near a clip plane to tell either way
    double depth = 0.0;        // eye depth, world units
    double column = 0.0;
    double row = 0.0;
};

// Where the ray meets the plane z = height, if between the clip planes.
Hit MeetPlane(const Ray& ray, double height)
{
    Hit hit;
    if (std::fabs(ray.direction.z) < 1e-12) {
        return hit;
    }
    const double depth = (height - ray.origin.z) / ray.direction.z;
    const auto near = [depth](double plane) { return std::fabs(depth - plane) <= plane * kClipMargin; };
    if (near(kNearPlane) || near(kFarPlane)) {
        hit.atClipPlane = true;
        return hit;
    }
    if (depth < kNearPlane || depth > kFarPlane) {
        return hit;
    }
    hit.exists = true;
    hit.depth = depth;
    hit.column = (ray.origin.x + depth * ray.direction.x + kGridHalfSpan) * kCellsPerUnit;
    hit.row = (ray.origin.y + depth * ray.direction.y + kGridHalfSpan) * kCellsPerUnit;
    return hit;
}

enum class Place { Inside, Edge, Outside };

// Whether (column, row) lies inside the square low ... high on both axes,
// judged kMargin cells away from its edges.
Place PlaceIn(double column, double row, double low, double high)
{
    const auto within = [](double value, double from, double to) { return value >= from && value <= to; };
    if (within(column, low + kMargin, high - kMargin) && within(row, low + kMargin, high - kMargin)) {
        return Place::Inside;
    }
    if (!within(column, low - kMargin, high + kMargin) || !within(row, low - kMargin, high + kMargin)) {
        return Place::Outside;
    }
    return Place::Edge;
}

Place OnGrid(const Hit& hit)
{
    if (hit.atClipPlane) {
        return Place::Edge;
    }
    return hit.exists ? PlaceIn(hit.column, hit.row, 0.0, kLastIndex) : Place::Outside;
}

Expected CellAt(const Hit& hit)
{
    return {Sight::Cell, hit.column, hit.row};
}

constexpr Expected kUnsure = {Sight::Unsure, 0.0, 0.0};
constexpr Expected kBackground = {Sight::Background, 0.0, 0.0};

Expected FlatAt(const Hit& ground)
{
    switch (OnGrid(ground)) {
    case Place::Inside:
        return CellAt(ground);
    case Place::Outside:
        return kBackground;
    case Place::Edge:
        break;
    }
    return kUnsure;
}

// True when the ray stays clear of the terrace and its slopes between the
// ground and the terrace's height: the solid at a fraction f of the height
// spans cells first - 1 + f ... last + 1 - f.
bool PassesBeside(const Ray& ray, const Terrace& terrace, double height)
{
    constexpr int kSteps = 8;
    for (int step = 0; step <= kSteps; ++step) {
        const double fraction = double(step) / kSteps;
        const Hit hit = MeetPlane(ray, height * fraction);
        if (hit.exists &&
            PlaceIn(hit.column, hit.row, terrace.first - 1 + fraction, terrace.last + 1 - fraction) != Place::Outside) {
            return false;
        }
    }
    return true;
}

Expected TerraceAt(const Ray& ray, const Terrace& terrace, double height)
{
    const Hit ground = MeetPlane(ray, 0.0);
    const Hit top = MeetPlane(ray, height);
    const Place groundOnGrid = OnGrid(ground);
    // The ground has a hole where the terrace and its slopes stand.
    const Place groundInHole =
        ground.exists ? PlaceIn(ground.column, ground.row, terrace.first - 1, terrace.last + 1) : Place::Outside;
    const Place onTop = top.exists ? PlaceIn(top.column, top.row, terrace.first, terrace.last) : Place::Outside;
    const bool groundFirst = ground.exists && (!top.exists || ground.depth < top.depth);

    if (groundFirst) {
        if (groundOnGrid == Place::Inside && groundInHole == Place::Outside) {
            return CellAt(ground);
        }
        if (groundInHole == Place::Inside) {
            // Through the hole onto a sunk terrace; its slopes lean away.
            return onTop == Place::Inside ? CellAt(top) : kUnsure;
        }
        if (groundOnGrid == Place::Outside && onTop == Place::Outside) {
            return kBackground;
        }
        return kUnsure;
    }
    if (onTop == Place::Inside) {
        return CellAt(top);
    }
    if (onTop == Place::Edge || !PassesBeside(ray, terrace, height)) {
        return kUnsure;
    }
    if (groundOnGrid == Place::Inside && groundInHole == Place::Outside) {
        return CellAt(ground);
    }
    return groundOnGrid == Place::Outside ? kBackground : kUnsure;
}

}  // namespace

Expected ExpectedAt(const CameraView& view, const Terrace& terrace, int x, int y)
{
    const Ray ray = RayThrough(view, x, y);
    const double height = terrace.height * view.reliefFactor;
    if (terrace.last < terrace.first || height == 0.0) {
        return FlatAt(MeetPlane(ray, 0.0));
    }
    return TerraceAt(ray, terrace, height);
}

std::string CompareWithCamera(const xdriver::Frame& frame, const CameraView& view, const Terrace& terrace)
{
    if (frame.width != view.width || frame.height != view.height) {
        std::ostringstream size;
        size << "window is " << frame.width << " x " << frame.height << ", expected " << view.width << " x "
             << view.height << "\n";
        return size.str();
    }
    std::ostringstream report;
    int wrong = 0;
    int judged = 0;
    const auto judge = [&](int x, int y) {
        const Expected expected = ExpectedAt(view, terrace, x, y);
        if (expected.sight == Sight::Unsure) {
            return;
        }
        ++judged;
        const xdriver::Pixel& pixel = frame.At(x, y);
        const bool agrees = expected.sight == Sight::Background
                                ? pixel.red <= 8 && pixel.green <= 8 && pixel.blue <= 8
                                : std::fabs(pixel.red - expected.column) <= kTolerance &&
                                      std::fabs(pixel.green - expected.row) <= kTolerance && pixel.blue >= 250;
        if (agrees) {
            return;
        }
        if (++wrong <= kReported) {
            report << "pixel (" << x << ", " << y << ") is rgb(" << int(pixel.red) << ", " << int(pixel.green) << ", "
                   << int(pixel.blue) << "), expected ";
            if (expected.sight == Sight::Background) {
                report << "black\n";
            } else {
                report << "column " << expected.column << ", row " << expected.row << "\n";
            }
        }
    };
    for (int y = 0; y < frame.height; y += kSampleStep) {
        for (int x = 0; x < frame.width; x += kSampleStep) {
            judge(x, y);
        }
        judge(frame.width - 1, y);
    }
    for (int x = 0; x < frame.width; x += kSampleStep) {
        judge(x, frame.height - 1);
    }
    judge(frame.width - 1, frame.height - 1);
    if (judged == 0) {
        return "no pixel could be judged\n";
    }
    if (wrong == 0) {
        return "";
    }
    report << wrong << " of " << judged << " judged pixels disagree\n";
    return report.str();
}

Rgb TerraceHeight(const Terrace& terrace, int column, int row)
{
    const bool raised =
        column >= terrace.first && column <= terrace.last && row >= terrace.first && row <= terrace.last;
    const std::uint8_t level = raised ? 255 : 0;
    return Rgb{level, level, level};
}
