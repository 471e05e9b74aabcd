// SPDX-License-Identifier: MIT
#include "lattice/Arithmetic.h"

namespace hasse {

// Trial division divides each prime out completely before p grows, so no composite p can divide
// rest. For 360: p=2 leaves 45 with exponent 3, and p=3 leaves 5 with exponent 2.
Factorization Factorize(std::int32_t value) {
    Factorization f;
    if (value <= 1) return f;
    // Unsigned 32-bit division is several times as fast as 64-bit on many
    // processors, and p * p <= rest < 2^31 cannot overflow it.
    std::uint32_t rest = static_cast<std::uint32_t>(value);
    for (std::uint32_t p = 2; p * p <= rest; ++p) {
        if (rest % p != 0) continue;
        f.prime[f.count] = static_cast<std::int32_t>(p);
        while (rest % p == 0) {
            rest /= p;
            ++f.exponent[f.count];
        }
        ++f.count;
    }
    // What is left above 1 after the loop is a single prime larger than the square root. For 360
    // this is 5, with exponent 1.
    if (rest > 1) {
        f.prime[f.count] = static_cast<std::int32_t>(rest);
        f.exponent[f.count] = 1;
        ++f.count;
    }
    return f;
}

std::int32_t Gcd(std::int32_t a, std::int32_t b) {
    while (b != 0) {
        const std::int32_t r = a % b;
        a = b;
        b = r;
    }
    // C++ remainder keeps the dividend's sign, so the magnitude is returned.
    return a < 0 ? -a : a;
}

std::int32_t Lcm(std::int32_t a, std::int32_t b) {
    const std::int32_t g = Gcd(a, b);
    // Dividing by g before multiplying, in 64 bits, keeps the product from overflowing. g is 0
    // only when both inputs are 0.
    return g == 0 ? 0 : static_cast<std::int32_t>(static_cast<std::int64_t>(a / g) * b);
}

int DivisorCount(std::int32_t value) {
    if (value < 1) return 0;
    const Factorization f = Factorize(value);
    int count = 1;
    // The count is the product of each exponent plus one. For 360 that is 4·3·2 = 24.
    for (int i = 0; i < f.count; ++i) count *= f.exponent[i] + 1;
    return count;
}

}  // namespace hasse
