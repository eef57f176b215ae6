/*
 * Reduces whole frames to a single share, by counting pixels that pass a test and dividing by the
 * total.
 */
#include "common/frame_measures.h"

#include <cstdlib>

namespace xdriver {

double LitShare(const Frame& frame)
{
    std::size_t lit = 0;
    for (const Pixel& pixel : frame.pixels) {
        lit += (pixel.red | pixel.green | pixel.blue) != 0;
    }
    return frame.pixels.empty() ? 0.0 : double(lit) / double(frame.pixels.size());
}

double ChangedShare(const Frame& a, const Frame& b, int tolerance)
{
    // Equal sizes are needed before the loop, which uses one index for both frames.
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) {
        return 1.0;
    }
    std::size_t changed = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const Pixel& p = a.pixels[i];
        const Pixel& q = b.pixels[i];
        // The limit itself still counts as equal: with tolerance 8, 100 against 108 is unchanged
        // and 109 is changed.
        changed += std::abs(p.red - q.red) > tolerance || std::abs(p.green - q.green) > tolerance ||
                   std::abs(p.blue - q.blue) > tolerance;
    }
    return double(changed) / double(a.pixels.size());
}

}  // namespace xdriver
