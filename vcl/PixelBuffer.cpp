#include "vcl/PixelBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vcl {
namespace {

// The step along the minor axis per pixel of the major one, in 16.16 fixed
// point, truncated toward zero as the raster engine divides it.
int Step(int minor, int major) { return static_cast<int>((static_cast<std::int64_t>(minor) << 16) / major); }

// Where the minor coordinate starts, in 16.16: the first pixel centre is half
// a step along when the line goes toward larger minor coordinates.
int Start(int minor, int step) { return (minor << 16) + (step > 0 ? (32 * step) >> 6 : 0); }

}  // namespace

TPixelRect Intersect(const TPixelRect& a, const TPixelRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

TPixelBuffer::TPixelBuffer(std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride)
    : pixels_(pixels), width_(width), height_(height), stride_(stride), clip_{0, 0, width, height} {}

void TPixelBuffer::SetClip(const TPixelRect& clip) { clip_ = Intersect(clip, {0, 0, width_, height_}); }

void TPixelBuffer::ResetClip() { clip_ = {0, 0, width_, height_}; }

void TPixelBuffer::Fill(const TPixelRect& rect, std::uint32_t pixel) {
    const TPixelRect r = Intersect(rect, clip_);
    if (r.Empty()) return;
    for (int y = r.top; y < r.bottom; ++y)
        std::fill(pixels_ + y * stride_ + r.left, pixels_ + y * stride_ + r.right, pixel);
}

bool TPixelBuffer::Line(int x1, int y1, int x2, int y2, std::uint32_t pixel) {
    auto near = [](int v, int size) { return v >= -1 && v <= size + 1; };
    if (!near(x1, width_) || !near(x2, width_) || !near(y1, height_) || !near(y2, height_)) return false;
    if (x1 == x2 && y1 == y2) {
        Put(x1, y1, pixel);
        return true;
    }
    if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
        // Steep: one pixel per row, from the upper end down, the lower end left out.
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int step = Step(x2 - x1, y2 - y1);
        int x = Start(x1, step);
        for (int y = y1; y < y2; ++y, x += step) Put(x >> 16, y, pixel);
    } else {
        // Flat: one pixel per column, from the left end, the right end left out.
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int step = Step(y2 - y1, x2 - x1);
        int y = Start(y1, step);
        for (int x = x1; x < x2; ++x, y += step) Put(x, y >> 16, pixel);
    }
    return true;
}

void TPixelBuffer::Copy(int x, int y, const std::uint32_t* tile, std::ptrdiff_t tileStride, const TPixelRect& rect) {
    const int dx = x - rect.left, dy = y - rect.top;
    const TPixelRect to = Intersect({x, y, x + rect.right - rect.left, y + rect.bottom - rect.top}, clip_);
    if (to.Empty()) return;
    for (int row = to.top; row < to.bottom; ++row) {
        const std::uint32_t* from = tile + (row - dy) * tileStride + (to.left - dx);
        std::copy(from, from + (to.right - to.left), pixels_ + row * stride_ + to.left);
    }
}

}  // namespace vcl
