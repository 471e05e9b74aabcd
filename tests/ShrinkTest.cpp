// SPDX-License-Identifier: MIT
// The averaging shrink against a box filter worked out in floating point, on
// pictures where a fault shows: random pixels, one-pixel lines, a plain colour.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "raster/Shrink.h"

namespace {

struct Picture {
    int width, height;
    std::vector<std::uint32_t> pixels;
    Picture(int w, int h, std::uint32_t fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    hasse::Pixels<std::uint32_t> Plane() { return {pixels.data(), width, height, width}; }
    hasse::Pixels<const std::uint32_t> Source() const { return {pixels.data(), width, height, width}; }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

int Channel(std::uint32_t pixel, int k) { return static_cast<int>((pixel >> (8 * k)) & 0xFF); }

// How much of [a, a + 1) lies in [begin, end).
double Overlap(double a, double begin, double end) { return std::max(0.0, std::min(a + 1, end) - std::max(a, begin)); }

// Channel k of target pixel (x, y): the mean of the source weighted by covered area.
double Expected(const Picture& from, int toWidth, int toHeight, int x, int y, int k) {
    const double sx = static_cast<double>(from.width) / toWidth, sy = static_cast<double>(from.height) / toHeight;
    double sum = 0;
    for (int j = static_cast<int>(y * sy); j < from.height && j < (y + 1) * sy; ++j)
        for (int i = static_cast<int>(x * sx); i < from.width && i < (x + 1) * sx; ++i)
            sum += Overlap(i, x * sx, (x + 1) * sx) * Overlap(j, y * sy, (y + 1) * sy) * Channel(from.At(i, j), k);
    return sum / (sx * sy);
}

struct Size {
    int fromWidth, fromHeight, toWidth, toHeight;
};

class ShrinkSizes : public testing::TestWithParam<Size> {};

TEST_P(ShrinkSizes, EveryChannelIsTheCoveredMean) {
    const Size s = GetParam();
    Picture from(s.fromWidth, s.fromHeight), to(s.toWidth, s.toHeight);
    std::mt19937 random(7);  // 32-bit results
    for (std::uint32_t& p : from.pixels) p = static_cast<std::uint32_t>(random());
    ASSERT_TRUE(hasse::Shrink(from.Source(), to.Plane()));
    double worst = 0;
    for (int y = 0; y < s.toHeight; ++y)
        for (int x = 0; x < s.toWidth; ++x)
            for (int k = 0; k < 4; ++k)
                worst =
                    std::max(worst, std::abs(Channel(to.At(x, y), k) - Expected(from, s.toWidth, s.toHeight, x, y, k)));
    // Weights in 256ths and two roundings: within two levels of the exact mean.
    EXPECT_LE(worst, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShrinkSizes,
                         testing::Values(Size{40, 30, 40, 30}, Size{41, 31, 40, 30}, Size{1658, 20, 1645, 19},
                                         Size{64, 64, 32, 32}, Size{100, 50, 33, 17}, Size{37, 23, 1, 1},
                                         Size{300, 7, 7, 7}));

// Sums rounded to the nearest level, not truncated, which darkens a picture
// by half a level to a level; random pixels, sizes of two, three and more taps.
TEST(Shrink, NeitherDarkerNorLighterOnAverage) {
    for (const Size s : {Size{41, 31, 40, 30}, Size{50, 35, 20, 14}, Size{100, 50, 33, 17}}) {
        Picture from(s.fromWidth, s.fromHeight), to(s.toWidth, s.toHeight);
        std::mt19937 random(11);
        for (std::uint32_t& p : from.pixels) p = static_cast<std::uint32_t>(random());
        ASSERT_TRUE(hasse::Shrink(from.Source(), to.Plane()));
        double error = 0;
        for (int y = 0; y < s.toHeight; ++y)
            for (int x = 0; x < s.toWidth; ++x)
                for (int k = 0; k < 4; ++k)
                    error += Channel(to.At(x, y), k) - Expected(from, s.toWidth, s.toHeight, x, y, k);
        EXPECT_LE(std::abs(error / (4.0 * s.toWidth * s.toHeight)), 0.1) << s.fromWidth << " to " << s.toWidth;
    }
}

// A picture the same turned half a turn shrinks into one the same turned:
// the weights of a pixel's taps are those of its mirror's, reversed, so
// nothing drifts towards one side.
TEST(Shrink, ASymmetricPictureStaysSymmetric) {
    for (const Size s : {Size{41, 31, 40, 30}, Size{50, 35, 20, 14}, Size{203, 101, 199, 99}, Size{37, 23, 3, 2}}) {
        Picture from(s.fromWidth, s.fromHeight), to(s.toWidth, s.toHeight);
        std::mt19937 random(13);
        const std::size_t count = from.pixels.size();
        for (std::size_t i = 0; i < (count + 1) / 2; ++i)
            from.pixels[i] = from.pixels[count - 1 - i] = static_cast<std::uint32_t>(random());
        ASSERT_TRUE(hasse::Shrink(from.Source(), to.Plane()));
        for (int y = 0; y < s.toHeight; ++y)
            for (int x = 0; x < s.toWidth; ++x)
                ASSERT_EQ(to.At(x, y), to.At(s.toWidth - 1 - x, s.toHeight - 1 - y))
                    << s.fromWidth << " to " << s.toWidth << " at " << x << "," << y;
    }
}

TEST(Shrink, APlainColourStaysExactlyThatColour) {
    Picture from(97, 61, 0xFF123456u), to(60, 40);
    ASSERT_TRUE(hasse::Shrink(from.Source(), to.Plane()));
    for (std::uint32_t p : to.pixels) ASSERT_EQ(p, 0xFF123456u);
}

TEST(Shrink, AOnePixelLineStaysInEveryRowItCrosses) {
    // A black column on white, shrunk to 99 %: a nearest-pixel scaling drops
    // some columns whole; averaging keeps the line, paler.
    for (int column = 0; column < 200; ++column) {
        Picture from(200, 4, 0xFFFFFFFFu), to(198, 4);
        for (int y = 0; y < 4; ++y) from.pixels[static_cast<std::size_t>(y) * 200 + column] = 0xFF000000u;
        ASSERT_TRUE(hasse::Shrink(from.Source(), to.Plane()));
        int darkest = 255;
        for (int x = 0; x < 198; ++x) darkest = std::min(darkest, Channel(to.At(x, 0), 0));
        ASSERT_LE(darkest, 128) << "column " << column;  // at least half of it in one pixel
    }
}

// The last pixels' taps start early enough to end inside the source: shrunk
// from pixels that end where their memory does, as a large picture's mapping
// may, nothing past them is read (a fault there would end the program).
TEST(Shrink, ReadsNothingPastTheSource) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (const Size s : {Size{100, 50, 33, 17}, Size{5, 5, 3, 3}}) {
        const std::size_t count = static_cast<std::size_t>(s.fromWidth) * s.fromHeight, bytes = count * 4,
                          room = (bytes + page - 1) / page * page;
        void* const base = mmap(nullptr, room + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(base, MAP_FAILED);
        ASSERT_EQ(mprotect(static_cast<char*>(base) + room, page, PROT_NONE), 0);
        auto* const pixels = reinterpret_cast<std::uint32_t*>(static_cast<char*>(base) + room - bytes);
        std::fill_n(pixels, count, 0xFF336699u);
        Picture to(s.toWidth, s.toHeight);
        EXPECT_TRUE(hasse::Shrink({pixels, s.fromWidth, s.fromHeight, s.fromWidth}, to.Plane()));
        for (const std::uint32_t p : to.pixels) EXPECT_EQ(p, 0xFF336699u);
        munmap(base, room + page);
    }
}

TEST(Shrink, ALargerTargetIsRefusedUntouched) {
    Picture from(10, 10, 0xFF000000u), wider(11, 5, 7), taller(5, 11, 7);
    EXPECT_FALSE(hasse::Shrink(from.Source(), wider.Plane()));
    EXPECT_FALSE(hasse::Shrink(from.Source(), taller.Plane()));
    for (std::uint32_t p : wider.pixels) ASSERT_EQ(p, 7u);
}

TEST(Shrink, RowsAreReadAndWrittenWithTheirStrides) {
    // Each plane a window of a wider buffer: the pixels beside it are neither read nor written.
    std::vector<std::uint32_t> source(std::size_t{16} * 8, 0xFF0000FFu), target(std::size_t{12} * 4, 5);
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) source[y * 16 + x] = 0xFFFF0000u;
    ASSERT_TRUE(hasse::Shrink({source.data(), 8, 8, 16}, hasse::Pixels<std::uint32_t>{target.data(), 4, 4, 12}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(target[y * 12 + x], x < 4 ? 0xFF0000FFu : 5u) << x << "," << y;
}

}  // namespace
