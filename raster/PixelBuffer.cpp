// SPDX-License-Identifier: MIT
#include "raster/PixelBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace hasse {
namespace {

// The step along the minor axis per pixel of the major one, in 16.16 fixed
// point, truncated toward zero as the raster engine divides it.
std::int64_t Step(int minor, int major) { return static_cast<std::int64_t>(minor) * 65536 / major; }

// Where the minor coordinate starts, in 16.16: the first pixel centre is half
// a step along when the line goes toward larger minor coordinates.
std::int64_t Start(int minor, std::int64_t step) {
    return static_cast<std::int64_t>(minor) * 65536 + (step > 0 ? (32 * step) >> 6 : 0);
}

}  // namespace

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

PixelBuffer::PixelBuffer(std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride)
    : pixels_(pixels), width_(width), height_(height), pictureWidth_(width), pictureHeight_(height),
      stride_(stride), clip_{0, 0, width, height} {}

void PixelBuffer::SetWindow(int originX, int originY, int pictureWidth, int pictureHeight) {
    originX_ = originX;
    originY_ = originY;
    pictureWidth_ = pictureWidth;
    pictureHeight_ = pictureHeight;
    ResetClip();
}

void PixelBuffer::SetClip(const PixelRect& clip) { clip_ = Intersect(clip, Bounds()); }

void PixelBuffer::ResetClip() { clip_ = Bounds(); }

void PixelBuffer::Fill(const PixelRect& rect, std::uint32_t pixel) {
    const PixelRect r = Intersect(rect, clip_);
    if (r.Empty()) return;
    // One row by hand, the others copied from it: the copy is the C library's
    // vector loop, where the fill is a pixel at a time.
    std::uint32_t* first = At(r.left, r.top);
    std::fill(first, At(r.right, r.top), pixel);
    const std::size_t bytes = static_cast<std::size_t>(r.right - r.left) * sizeof(std::uint32_t);
    for (int y = r.top + 1; y < r.bottom; ++y) std::memcpy(At(r.left, y), first, bytes);
}

bool PixelBuffer::Drawable(const PixelLine& line) const {
    auto near = [](int v, int size) { return v >= -1 && v <= size + 1; };
    return near(line.x1, pictureWidth_) && near(line.x2, pictureWidth_) && near(line.y1, pictureHeight_) &&
           near(line.y2, pictureHeight_);
}

void PixelBuffer::FarLine(int x1, int y1, int x2, int y2, std::uint32_t pixel) {
    // The cut of the raster engine: to a pixel beyond the picture's edges, in double.
    double rx1 = x1, ry1 = y1, rx2 = x2, ry2 = y2;
    const double xmin = -1, ymin = -1, xmax = pictureWidth_ + 1, ymax = pictureHeight_ + 1;
    if (rx1 < xmin) {
        if (rx2 <= xmin) return;
        ry1 += (ry2 - ry1) / (rx2 - rx1) * (xmin - rx1);
        rx1 = xmin;
    } else if (rx1 > xmax) {
        if (rx2 >= xmax) return;
        ry1 += (ry2 - ry1) / (rx2 - rx1) * (xmax - rx1);
        rx1 = xmax;
    }
    if (rx2 < xmin) {
        ry2 += (ry2 - ry1) / (rx2 - rx1) * (xmin - rx2);
        rx2 = xmin;
    } else if (rx2 > xmax) {
        ry2 += (ry2 - ry1) / (rx2 - rx1) * (xmax - rx2);
        rx2 = xmax;
    }
    if (ry1 < ymin) {
        if (ry2 <= ymin) return;
        rx1 += (rx2 - rx1) / (ry2 - ry1) * (ymin - ry1);
        ry1 = ymin;
    } else if (ry1 > ymax) {
        if (ry2 >= ymax) return;
        rx1 += (rx2 - rx1) / (ry2 - ry1) * (ymax - ry1);
        ry1 = ymax;
    }
    if (ry2 < ymin) {
        rx2 += (rx2 - rx1) / (ry2 - ry1) * (ymin - ry2);
        ry2 = ymin;
    } else if (ry2 > ymax) {
        rx2 += (rx2 - rx1) / (ry2 - ry1) * (ymax - ry2);
        ry2 = ymax;
    }
    // Then walked in 26.6 fixed point from the cut ends.
    int a1 = static_cast<int>(rx1 * 64), b1 = static_cast<int>(ry1 * 64);
    int a2 = static_cast<int>(rx2 * 64), b2 = static_cast<int>(ry2 * 64);
    const bool steep = std::abs(a2 - a1) < std::abs(b2 - b1);
    if (!steep) {
        std::swap(a1, b1);
        std::swap(a2, b2);
    }
    // Now b is the major axis, a the minor one.
    if (b1 > b2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    if (b1 == b2) return;
    const std::int64_t inc = static_cast<std::int64_t>(a2 - a1) * 65536 / (b2 - b1);
    int major = (b1 + 32) >> 6;
    int majorEnd = (b2 + 32) >> 6;
    if (major == majorEnd) return;
    std::int64_t minor = static_cast<std::int64_t>(a1) * 1024 + ((major * 64 + (inc > 0 ? 32 : 0) - b1) * inc >> 6);
    // Only the part that crosses the clip is walked.
    const int bandBegin = steep ? clip_.top : clip_.left, bandEnd = steep ? clip_.bottom : clip_.right;
    if (major < bandBegin) {
        minor += (bandBegin - major) * inc;
        major = bandBegin;
    }
    majorEnd = std::min(majorEnd, bandEnd);
    for (; major < majorEnd; ++major, minor += inc) {
        const int m = static_cast<int>(minor >> 16);
        if (steep) Put(m, major, pixel);
        else Put(major, m, pixel);
    }
}

bool PixelBuffer::Line(int x1, int y1, int x2, int y2, std::uint32_t pixel) {
    const PixelLine line{x1, y1, x2, y2};
    if (!Drawable(line)) return false;
    LineRows(line, pixel, clip_.top, clip_.bottom);
    return true;
}

void PixelBuffer::LineRows(PixelLine line, std::uint32_t pixel, int rowBegin, int rowEnd) {
    auto [x1, y1, x2, y2] = line;
    rowBegin = std::max(rowBegin, clip_.top);
    rowEnd = std::min(rowEnd, clip_.bottom);
    if (x1 == x2 && y1 == y2) {
        if (y1 >= rowBegin && y1 < rowEnd) Put(x1, y1, pixel);
        return;
    }
    // Every pixel lies within the line's bounding box: one wholly outside the
    // clip lights nothing (most lines of a zoomed picture's view), and one
    // inside it needs no test per pixel.
    if (std::max(x1, x2) < clip_.left || std::min(x1, x2) >= clip_.right || std::max(y1, y2) < rowBegin ||
        std::min(y1, y2) >= rowEnd)
        return;
    const bool inside = std::min(x1, x2) >= clip_.left && std::max(x1, x2) < clip_.right;
    if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
        // Steep: one pixel per row, from the upper end down, the lower end left out.
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const std::int64_t step = Step(x2 - x1, y2 - y1);
        const int first = std::max(y1, rowBegin), last = std::min(y2, rowEnd);
        std::int64_t x = Start(x1, step) + (first - y1) * step;
        if (inside) {
            if (first >= last) return;
            std::uint32_t* row = pixels_ + (first - originY_) * stride_;
            for (int y = first; y < last; ++y, x += step, row += stride_) row[(x >> 16) - originX_] = pixel;
        } else {
            for (int y = first; y < last; ++y, x += step) Put(static_cast<int>(x >> 16), y, pixel);
        }
    } else {
        // Flat: one pixel per column, from the left end, the right end left out.
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const std::int64_t step = Step(y2 - y1, x2 - x1);
        if (step == 0 && (y1 < rowBegin || y1 >= rowEnd)) return;
        const std::int64_t start = Start(y1, step);
        if (inside && std::min(y1, y2) >= rowBegin && std::max(y1, y2) < rowEnd) {
            // Wholly inside: every row of the line is one to write.
            std::int64_t y = start;
            for (int x = x1; x < x2; ++x, y += step) *At(x, static_cast<int>(y >> 16)) = pixel;
            return;
        }
        // The column where the line reaches the first row of the band, found
        // by division and stepped back one for safety; the loop tests each row.
        int x = x1;
        const std::int64_t toBand = static_cast<std::int64_t>(step >= 0 ? rowBegin : rowEnd) * 65536 - start;
        if (step != 0 && (step > 0) == (toBand > 0))
            x = static_cast<int>(std::min<std::int64_t>(x2, x1 + std::max<std::int64_t>(0, toBand / step - 1)));
        // Columns left or right of the clip light nothing.
        if (x < clip_.left) x = std::min(x2, clip_.left);
        const int xEnd = std::min(x2, clip_.right);
        std::int64_t y = start + (x - x1) * step;
        for (; x < xEnd; ++x, y += step) {
            const int row = static_cast<int>(y >> 16);
            if (row < rowBegin || row >= rowEnd) {
                if ((step >= 0) == (row >= rowEnd)) break;  // past the band
                continue;
            }
            if (inside) *At(x, row) = pixel;
            else Put(x, row, pixel);
        }
    }
}

void PixelBuffer::Copy(int x, int y, const std::uint32_t* tile, std::ptrdiff_t tileStride, const PixelRect& rect) {
    const int dx = x - rect.left, dy = y - rect.top;
    const PixelRect to = Intersect({x, y, x + rect.right - rect.left, y + rect.bottom - rect.top}, clip_);
    if (to.Empty()) return;
    for (int row = to.top; row < to.bottom; ++row) {
        const std::uint32_t* from = tile + (row - dy) * tileStride + (to.left - dx);
        std::copy(from, from + (to.right - to.left), At(to.left, row));
    }
}

}  // namespace hasse
