// SPDX-License-Identifier: MIT
#include "vcl/PixelBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vcl {
namespace {

// The step along the minor axis per pixel of the major one, in 16.16 fixed
// point, truncated toward zero as the raster engine divides it.
int Step(int minor, int major) { return static_cast<int>(static_cast<std::int64_t>(minor) * 65536 / major); }

// Where the minor coordinate starts, in 16.16: the first pixel centre is half
// a step along when the line goes toward larger minor coordinates.
int Start(int minor, int step) { return minor * 65536 + (step > 0 ? (32 * step) >> 6 : 0); }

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

bool TPixelBuffer::Drawable(const TPixelLine& line) const {
    auto near = [](int v, int size) { return v >= -1 && v <= size + 1; };
    return near(line.x1, width_) && near(line.x2, width_) && near(line.y1, height_) && near(line.y2, height_);
}

bool TPixelBuffer::Line(int x1, int y1, int x2, int y2, std::uint32_t pixel) {
    const TPixelLine line{x1, y1, x2, y2};
    if (!Drawable(line)) return false;
    LineRows(line, pixel, clip_.top, clip_.bottom);
    return true;
}

void TPixelBuffer::LineRows(TPixelLine line, std::uint32_t pixel, int rowBegin, int rowEnd) {
    auto [x1, y1, x2, y2] = line;
    rowBegin = std::max(rowBegin, clip_.top);
    rowEnd = std::min(rowEnd, clip_.bottom);
    if (x1 == x2 && y1 == y2) {
        if (y1 >= rowBegin && y1 < rowEnd) Put(x1, y1, pixel);
        return;
    }
    // Every pixel lies within the line's bounding box; inside the clip none needs testing.
    const bool inside = std::min(x1, x2) >= clip_.left && std::max(x1, x2) < clip_.right;
    if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
        // Steep: one pixel per row, from the upper end down, the lower end left out.
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int step = Step(x2 - x1, y2 - y1);
        const int first = std::max(y1, rowBegin), last = std::min(y2, rowEnd);
        int x = Start(x1, step) + (first - y1) * step;
        if (inside) {
            std::uint32_t* row = pixels_ + first * stride_;
            for (int y = first; y < last; ++y, x += step, row += stride_) row[x >> 16] = pixel;
        } else {
            for (int y = first; y < last; ++y, x += step) Put(x >> 16, y, pixel);
        }
    } else {
        // Flat: one pixel per column, from the left end, the right end left out.
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int step = Step(y2 - y1, x2 - x1);
        if (step == 0 && (y1 < rowBegin || y1 >= rowEnd)) return;
        const int start = Start(y1, step);
        if (inside && std::min(y1, y2) >= rowBegin && std::max(y1, y2) < rowEnd) {
            // Wholly inside: every row of the line is one to write.
            int y = start;
            for (int x = x1; x < x2; ++x, y += step) pixels_[(y >> 16) * stride_ + x] = pixel;
            return;
        }
        // The column where the line reaches the first row of the band, found
        // by division and stepped back one for safety; the loop tests each row.
        int x = x1;
        const std::int64_t toBand = static_cast<std::int64_t>(step >= 0 ? rowBegin : rowEnd) * 65536 - start;
        if (step != 0 && (step > 0) == (toBand > 0))
            x = static_cast<int>(std::min<std::int64_t>(x2, x1 + std::max<std::int64_t>(0, toBand / step - 1)));
        int y = start + (x - x1) * step;
        for (; x < x2; ++x, y += step) {
            const int row = y >> 16;
            if (row < rowBegin || row >= rowEnd) {
                if ((step >= 0) == (row >= rowEnd)) break;  // past the band
                continue;
            }
            if (inside) pixels_[row * stride_ + x] = pixel;
            else Put(x, row, pixel);
        }
    }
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
