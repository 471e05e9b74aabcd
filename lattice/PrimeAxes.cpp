// SPDX-License-Identifier: MIT
#include "lattice/PrimeAxes.h"

#include <utility>

namespace hasse {

std::int32_t CountExponent(std::int32_t N, std::int32_t p) {
    if (p < 2) return 0;
    std::int32_t e = 0;
    // The t != 0 test stops N = 0, where 0 % p is always 0, from looping forever. For N = 72 and p
    // = 2, t runs 72, 36, 18, 9, giving 3.
    for (std::int32_t t = N; t != 0 && t % p == 0; t /= p) ++e;
    return e;
}

PrimeAxes ReadPrimeAxes(const DivisorLevels& levels, std::int32_t N) {
    PrimeAxes axes;
    if (levels.LevelCount() < 2) return axes;
    for (std::int32_t p : levels.DivisorTable[levels.PrimeLevel()]) axes.push_back({p, CountExponent(N, p)});
    return axes;
}

void OrderPrimeAxes(PrimeAxes& axes) {
    // Axis numbers are 1-based, as the steps are written.
    auto step = [&axes](int a, int b) {
        if (axes[b - 1].Exponent > axes[a - 1].Exponent) std::swap(axes[a - 1], axes[b - 1]);
    };
    // Three axes with exponents (1,3,2) become (2,3,1).
    if (axes.size() == 3) {
        step(1, 3);
        step(2, 3);
    } else if (axes.size() == 4) {
        step(1, 4);
        step(2, 4);
        step(3, 4);
        step(1, 3);
        step(2, 3);
    }
}

}  // namespace hasse
