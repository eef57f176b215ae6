// frame: one OnDisplay of the raised, turned sample, finished with glFinish.
//
// baseline: the same mesh from a static vertex buffer drawn as indexed
// triangles, with the program's own clear, camera and swap: as little as the
// GL can spend on this frame.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_view.h"
#include "bench/figures.h"
#include "common/frame_measures.h"
#include "common/x_driver.h"
#include "relief/bitmap_pair_reader.h"
#include "relief/relief_grid.h"
#include "viewer/camera.h"
#include "viewer/renderer.h"
#include "viewer/view_state.h"
#include "viewer/viewer.h"
#include "viewer/window_opening.h"

namespace {

constexpr int kIterations = 10;
constexpr int kRepetitions = 25;
constexpr int kWindowLeft = 700;  // pixels; clear of the startup windows at 0, 0
constexpr char kWindowTitle[] = "ORVANE2 frame benchmark";

struct MeshVertex {
    float x, y, z;
    float red, green, blue;
};

// The mesh in two static buffers: the grid's points once each with indices
// for two triangles per cell, and every cell's four corners in the order
// the renderer sends them.
struct MeshBuffers {
    GLuint sharedVertices = 0;
    GLuint triangleIndices = 0;
    GLsizei indexCount = 0;
    GLuint quadCorners = 0;
    GLsizei cornerCount = 0;
};

MeshBuffers mesh;
bool displayed = false;

void NoteDisplayed()
{
    displayed = true;
}

MeshVertex Raised(const ReliefVertex& cell)
{
    return {cell.x, cell.y, cell.z * viewState.reliefFactor, cell.red, cell.green, cell.blue};
}

template <typename T>
GLuint StaticBuffer(GLenum target, const std::vector<T>& data)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, GLsizeiptr(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(target, 0);
    return buffer;
}

void BuildMesh()
{
    std::vector<MeshVertex> points(kGridCells);
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = Raised(reliefGrid.cells[i]);
    }
    std::vector<std::uint16_t> indices;
    std::vector<MeshVertex> corners;
    const auto index = [](int column, int row) { return std::uint16_t(column * kGridSize + row); };
    for (int row = 0; row < kGridSize - 1; ++row) {
        for (int column = 0; column < kGridSize - 1; ++column) {
            const std::uint16_t quad[4] = {index(column, row), index(column + 1, row), index(column + 1, row + 1),
                                           index(column, row + 1)};
            indices.insert(indices.end(), {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]});
            for (const std::uint16_t corner : quad) {
                corners.push_back(points[corner]);
            }
        }
    }
    mesh.sharedVertices = StaticBuffer(GL_ARRAY_BUFFER, points);
    mesh.triangleIndices = StaticBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    mesh.indexCount = GLsizei(indices.size());
    mesh.quadCorners = StaticBuffer(GL_ARRAY_BUFFER, corners);
    mesh.cornerCount = GLsizei(corners.size());
}

void DrawIndexedTriangles()
{
    glBindBuffer(GL_ARRAY_BUFFER, mesh.sharedVertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.triangleIndices);
    glVertexPointer(3, GL_FLOAT, sizeof(MeshVertex), nullptr);
    glColorPointer(3, GL_FLOAT, sizeof(MeshVertex), reinterpret_cast<const void*>(3 * sizeof(float)));
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
}

void DrawQuadCorners()
{
    glBindBuffer(GL_ARRAY_BUFFER, mesh.quadCorners);
    glVertexPointer(3, GL_FLOAT, sizeof(MeshVertex), nullptr);
    glColorPointer(3, GL_FLOAT, sizeof(MeshVertex), reinterpret_cast<const void*>(3 * sizeof(float)));
    glDrawArrays(GL_QUADS, 0, mesh.cornerCount);
}

// The renderer's clear, camera and swap around one draw from the buffers.
void DrawBufferFrame(void (*draw)())
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetUpCamera(viewState);

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    draw();
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glutSwapBuffers();
}

void DrawBaselineFrame()
{
    DrawBufferFrame(DrawIndexedTriangles);
}

void DrawQuadBufferFrame()
{
    DrawBufferFrame(DrawQuadCorners);
}

// The frame as it reached the screen, read back through the X server.
bool GrabFrame(void (*draw)(), xdriver::Frame& frame)
{
    draw();
    glFinish();
    Display* display = xdriver::OpenDisplay();
    const Window window = xdriver::FindWindowByTitle(display, kWindowTitle, 5000);
    const bool grabbed = window != None && xdriver::GrabWindow(display, window, frame);
    xdriver::CloseDisplay(display);
    return grabbed;
}

// Every side must draw the program's picture, or the comparison means
// nothing. The quads from the buffer are the very same.
//
// Each cell's two triangles may split it along the other diagonal than the
// quad does, which shades a few pixels differently where colours change
// sharply, as along the coast.
bool SamePicture()
{
    xdriver::Frame program;
    xdriver::Frame baseline;
    xdriver::Frame quads;
    if (!GrabFrame(OnDisplay, program) || !GrabFrame(DrawBaselineFrame, baseline) ||
        !GrabFrame(DrawQuadBufferFrame, quads)) {
        return false;
    }
    const double drawn = xdriver::LitShare(program);
    const double triangleDifferences = xdriver::ChangedShare(program, baseline);
    const double quadDifferences = xdriver::ChangedShare(program, quads);
    std::printf("frame check: %.2f %% of the pixels drawn; %.2f %% differ from the baseline's, %.2f %% from the "
                "buffered quads'\n",
                drawn * 100.0, triangleDifferences * 100.0, quadDifferences * 100.0);
    return drawn > 0.25 && triangleDifferences < 0.03 && quadDifferences == 0.0;
}

}  // namespace

bool PrepareFrameBenchmarks(char* programName, const SamplePair& pair)
{
    if (LoadBitmapPair(pair.image.c_str(), pair.mask.c_str()) != LoadOk) {
        std::fprintf(stderr, "frame: the sample pair does not load\n");
        return false;
    }
    viewState = BenchView();

    glutInitWindowPosition(kWindowLeft, 0);
    OpenWindow(programName, viewState.windowWidth, viewState.windowHeight, kWindowTitle);
    glutDisplayFunc(NoteDisplayed);
    InitGlState();
    while (!displayed) {
        glutMainLoopEvent();
    }
    std::printf("GL renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    BuildMesh();
    if (!SamePicture()) {
        std::fprintf(stderr, "frame: the baseline does not draw the program's picture\n");
        return false;
    }
    return true;
}

void RegisterFrameBenchmarks()
{
    const auto timed = [](void (*draw)()) {
        return [draw](benchmark::State& state) {
            for (auto _ : state) {
                draw();
                glFinish();
            }
        };
    };
    benchmark::RegisterBenchmark("frame", timed(OnDisplay))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kIterations)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly();
    benchmark::RegisterBenchmark("frame_baseline", timed(DrawBaselineFrame))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kIterations)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly();
    // Not a figure: the renderer's own quads from a buffer. What it adds to
    // the baseline is four unshared corners per cell; what the frame adds to
    // it, sending them one call at a time.
    benchmark::RegisterBenchmark("frame_quads_from_buffer", timed(DrawQuadBufferFrame))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kIterations)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly();
}
