// SPDX-License-Identifier: MIT
#pragma once
// Opaque drawing straight into a 32-bit image buffer: fills, one-pixel aliased
// lines and copies of ready-made tiles. Each lights exactly the pixels Qt's
// raster engine lights for the same call, without its cost per call, which
// dominates a picture of thousands of short lines and small labels.

#include <cstddef>
#include <cstdint>

namespace hasse {

// A rectangle of pixels, right and bottom excluded.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

PixelRect Intersect(const PixelRect& a, const PixelRect& b);

struct PixelLine {
    int x1, y1, x2, y2;
};

class PixelBuffer {
public:
    PixelBuffer() = default;
    // `stride` counts pixels from one row to the next.
    PixelBuffer(std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride);

    // The buffer holds the rectangle of a larger picture whose top left corner
    // is at (originX, originY): every coordinate given from now on is a
    // picture coordinate, and lines are cut as they would be on the whole
    // picture, so that the part painted equals that part of the whole.
    void SetWindow(int originX, int originY, int pictureWidth, int pictureHeight);
    bool Windowed() const {
        return originX_ != 0 || originY_ != 0 || pictureWidth_ != width_ || pictureHeight_ != height_;
    }

    bool Valid() const { return pixels_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Nothing is written outside the clip; it is always within the buffer.
    void SetClip(const PixelRect& clip);
    void ResetClip();
    const PixelRect& Clip() const { return clip_; }

    void Fill(const PixelRect& rect, std::uint32_t pixel);
    // The line from (x1, y1) to (x2, y2) without its far end, as a one-pixel
    // non-antialiased pen with flat caps draws it; a line of no length lights
    // its one point. Returns false, drawing nothing, when an end lies more than
    // a pixel outside the buffer: the raster engine cuts such a line in
    // floating point first, which this does not repeat.
    bool Line(int x1, int y1, int x2, int y2, std::uint32_t pixel);
    // Whether Line would draw the line.
    bool Drawable(const PixelLine& line) const;
    // A line that Line refuses, cut in floating point to a pixel around the
    // picture and then walked, as the raster engine does it on the whole picture.
    void FarLine(int x1, int y1, int x2, int y2, std::uint32_t pixel);

    // Copies `rect` of the tile (a `tileStride`-pixel-wide buffer) to the
    // buffer with the rectangle's top left corner at (x, y).
    void Copy(int x, int y, const std::uint32_t* tile, std::ptrdiff_t tileStride, const PixelRect& rect);

private:
    // The pixels of a Drawable line that lie on rows rowBegin to rowEnd - 1:
    // a clipped line walks only the rows of its clip.
    void LineRows(PixelLine line, std::uint32_t pixel, int rowBegin, int rowEnd);
    void Put(int x, int y, std::uint32_t pixel) {
        if (x >= clip_.left && x < clip_.right && y >= clip_.top && y < clip_.bottom) *At(x, y) = pixel;
    }
    std::uint32_t* At(int x, int y) const { return pixels_ + (y - originY_) * stride_ + (x - originX_); }
    PixelRect Bounds() const { return {originX_, originY_, originX_ + width_, originY_ + height_}; }

    std::uint32_t* pixels_ = nullptr;
    int width_ = 0, height_ = 0;
    int originX_ = 0, originY_ = 0, pictureWidth_ = 0, pictureHeight_ = 0;
    std::ptrdiff_t stride_ = 0;
    PixelRect clip_;
};

}  // namespace hasse
