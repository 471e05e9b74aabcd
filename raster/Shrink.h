// SPDX-License-Identifier: MIT
#pragma once
// A 32-bit picture made smaller by averaging: each pixel of the smaller one is
// the mean of the pixels it covers, each weighted by how much of it it covers,
// so that a one-pixel line stays in the picture, only paler. One pass on the
// calling thread, into a buffer the caller keeps: a picture shrunk to fit a
// window costs a few milliseconds and no new memory.

#include <cstddef>
#include <cstdint>

namespace hasse {

// Rows of pixels, `stride` pixels from one row to the next.
template <typename Pixel>
struct Pixels {
    Pixel* pixels = nullptr;
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0;
};

// Each of the four 8-bit channels of `from` averaged into `to`, which is no
// larger than `from` either way (a larger side is refused, drawing nothing).
// Returns false when refused.
bool Shrink(const Pixels<const std::uint32_t>& from, const Pixels<std::uint32_t>& to);

}  // namespace hasse
