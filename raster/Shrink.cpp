// SPDX-License-Identifier: MIT
#include "raster/Shrink.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

// On x86-64 the loops are built twice, for the base instruction set and for
// AVX2, the wider chosen at load time where the processor has it (the kernels
// are inlined into each).
#if defined(__x86_64__) && defined(__ELF__) && !defined(__EMSCRIPTEN__)
#define HASSE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define HASSE_VECTOR_CLONES
#endif

namespace hasse {
namespace {

// What of the source each target pixel along one axis covers: `taps` source
// pixels from `first`, weighted in 256ths that add up to exactly 256 (the
// ones past what it covers weigh nothing).
struct Taps {
    int taps = 1;
    std::vector<int> first;
    std::vector<std::uint16_t> weights;  // taps per target pixel
};

Taps TapsFor(int source, int target) {
    Taps t;
    t.first.resize(target);
    // In units of 1/target of a source pixel, target pixel i spans
    // [i * source, (i + 1) * source) and source pixel j spans [j * target, (j + 1) * target).
    const std::int64_t n = source, m = target;
    auto span = [&](int i) {
        const std::int64_t begin = i * n, end = begin + n;
        return std::pair<int, int>{static_cast<int>(begin / m), static_cast<int>((end - 1) / m)};
    };
    for (int i = 0; i < target; ++i) t.taps = std::max(t.taps, span(i).second - span(i).first + 1);
    t.weights.assign(static_cast<std::size_t>(target) * t.taps, 0);
    for (int i = 0; i < target; ++i) {
        const std::int64_t begin = i * n, end = begin + n;
        const auto [j0, j1] = span(i);
        // The last pixels' taps start early enough to stay inside the source.
        t.first[i] = std::min(j0, source - t.taps);
        // Rounded on the running sum, so the weights never miss 256 by a rounding.
        std::int64_t covered = 0;
        std::uint16_t given = 0;
        for (int j = j0; j <= j1; ++j) {
            covered += std::min(end, (j + 1) * m) - std::max(begin, j * m);
            const auto upTo = static_cast<std::uint16_t>((covered * 256 + n / 2) / n);
            t.weights[static_cast<std::size_t>(i) * t.taps + (j - t.first[i])] =
                static_cast<std::uint16_t>(upTo - given);
            given = upTo;
        }
    }
    return t;
}

// Each byte of a sum of byte times weight, weights adding up to 256, stays
// below 65536: the channels are summed as 16-bit numbers a byte apiece, in
// loops the compiler turns into vector code, for the usual one to three taps
// with the sum held in a register.
// Down: tap k's bytes all weigh weights[k].
template <int T>
[[gnu::always_inline]] inline void BlendDown(std::uint8_t* out, const std::uint8_t* const* in,
                                             const std::uint16_t* weights, std::size_t count) {
    std::uint16_t w[T];
    const std::uint8_t* p[T];
    for (int k = 0; k < T; ++k) w[k] = weights[k], p[k] = in[k];
    for (std::size_t i = 0; i < count; ++i) {
        std::uint16_t s = 128;
        for (int k = 0; k < T; ++k) s = static_cast<std::uint16_t>(s + w[k] * p[k][i]);
        out[i] = static_cast<std::uint8_t>(s >> 8);
    }
}

// Along: byte i of tap k weighs weights[k * count + i].
template <int T>
[[gnu::always_inline]] inline void BlendAlong(std::uint8_t* out, const std::uint8_t* const* in,
                                              const std::uint16_t* weights, std::size_t count) {
    const std::uint8_t* p[T];
    const std::uint16_t* w[T];
    for (int k = 0; k < T; ++k) p[k] = in[k], w[k] = weights + k * count;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint16_t s = 128;
        for (int k = 0; k < T; ++k) s = static_cast<std::uint16_t>(s + w[k][i] * p[k][i]);
        out[i] = static_cast<std::uint8_t>(s >> 8);
    }
}

// Any number of taps, through a row of sums.
[[gnu::always_inline]] inline void BlendMany(std::uint8_t* out, const std::uint8_t* const* in,
                                             const std::uint16_t* weights, bool along, std::size_t count, int taps,
                                             std::vector<std::uint16_t>& sum) {
    sum.assign(count, 128);
    for (int k = 0; k < taps; ++k) {
        const std::uint8_t* p = in[k];
        if (along) {
            const std::uint16_t* w = weights + k * count;
            for (std::size_t i = 0; i < count; ++i) sum[i] = static_cast<std::uint16_t>(sum[i] + w[i] * p[i]);
        } else {
            const std::uint16_t w = weights[k];
            for (std::size_t i = 0; i < count; ++i) sum[i] = static_cast<std::uint16_t>(sum[i] + w * p[i]);
        }
    }
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(sum[i] >> 8);
}

HASSE_VECTOR_CLONES void Blend(std::uint8_t* out, const std::uint8_t* const* in, const std::uint16_t* weights,
                               bool along, std::size_t count, int taps, std::vector<std::uint16_t>& sum) {
    switch (taps * 2 + along) {
        case 2: return BlendDown<1>(out, in, weights, count);
        case 3: return BlendAlong<1>(out, in, weights, count);
        case 4: return BlendDown<2>(out, in, weights, count);
        case 5: return BlendAlong<2>(out, in, weights, count);
        case 6: return BlendDown<3>(out, in, weights, count);
        case 7: return BlendAlong<3>(out, in, weights, count);
        default: return BlendMany(out, in, weights, along, count, taps, sum);
    }
}

}  // namespace

bool Shrink(const Pixels<const std::uint32_t>& from, const Pixels<std::uint32_t>& to) {
    if (to.width <= 0 || to.height <= 0 || to.width > from.width || to.height > from.height) return false;
    const Taps across = TapsFor(from.width, to.width), down = TapsFor(from.height, to.height);
    const std::size_t rowBytes = static_cast<std::size_t>(from.width) * 4,
                      toBytes = static_cast<std::size_t>(to.width) * 4;
    // Each tap along a row as a weight per byte, and its source pixels side by side.
    std::vector<std::uint16_t> acrossWeights(toBytes * across.taps);
    for (int x = 0; x < to.width; ++x)
        for (int k = 0; k < across.taps; ++k)
            std::fill_n(&acrossWeights[(k * toBytes) + 4 * static_cast<std::size_t>(x)], 4,
                        across.weights[static_cast<std::size_t>(x) * across.taps + k]);
    std::vector<std::uint32_t> row(from.width), gathered(static_cast<std::size_t>(to.width) * across.taps);
    std::vector<const std::uint8_t*> rows(down.taps), columns(across.taps);
    for (int k = 0; k < across.taps; ++k)
        columns[k] = reinterpret_cast<const std::uint8_t*>(gathered.data() + static_cast<std::size_t>(k) * to.width);
    // The tap's pixels of a row are the row with a pixel left out here and
    // there: runs of neighbours, copied as wholes.
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < to.width; ++x) {
        if (x > 0 && across.first[x] == across.first[x - 1] + 1) ++runs.back().second;
        else runs.emplace_back(x, 1);
    }
    std::vector<std::uint16_t> sum;
    for (int y = 0; y < to.height; ++y) {
        // The source rows the target row covers, averaged into one row ...
        for (int k = 0; k < down.taps; ++k)
            rows[k] = reinterpret_cast<const std::uint8_t*>(from.pixels + (down.first[y] + k) * from.stride);
        Blend(reinterpret_cast<std::uint8_t*>(row.data()), rows.data(),
              &down.weights[static_cast<std::size_t>(y) * down.taps], false, rowBytes, down.taps, sum);
        // ... and that row averaged along.
        for (int k = 0; k < across.taps; ++k) {
            std::uint32_t* column = gathered.data() + static_cast<std::size_t>(k) * to.width;
            for (const auto& [x, length] : runs)
                std::memcpy(column + x, row.data() + across.first[x] + k, static_cast<std::size_t>(length) * 4);
        }
        Blend(reinterpret_cast<std::uint8_t*>(to.pixels + y * to.stride), columns.data(), acrossWeights.data(), true,
              toBytes, across.taps, sum);
    }
    return true;
}

}  // namespace hasse
