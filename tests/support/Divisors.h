// SPDX-License-Identifier: MIT
#pragma once
// The divisors of N by plain trial division, sharing no code with lattice/:
// the one oracle the suites check the program's arithmetic and drawings against.

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace hasse::test_support {

// Whether n is prime, by trial division up to its square root.
inline bool IsPrimeByTrial(std::int64_t n) {
    if (n < 2) return false;
    for (std::int64_t d = 2; d <= n / d; ++d)
        if (n % d == 0) return false;
    return true;
}

// The primes of n, ascending, each with its exponent; empty below 2.
using PrimePowers = std::vector<std::pair<std::int64_t, int>>;
inline PrimePowers FactorByTrial(std::int64_t n) {
    PrimePowers factors;
    for (std::int64_t p = 2; p <= n / p; ++p)
        for (; n % p == 0; n /= p) {
            if (factors.empty() || factors.back().first != p) factors.push_back({p, 0});
            ++factors.back().second;
        }
    if (n > 1) factors.push_back({n, 1});
    return factors;
}

// Every positive divisor of N, ascending; empty below 1.
inline std::vector<std::int32_t> DivisorsByTrial(std::int32_t N) {
    std::vector<std::int32_t> small, large;
    for (std::int32_t d = 1; N >= 1 && d <= N / d; ++d)
        if (N % d == 0) {
            small.push_back(d);
            if (d != N / d) large.push_back(N / d);
        }
    small.insert(small.end(), large.rbegin(), large.rend());
    return small;
}

// The Hasse diagram itself: (d * p, d) for every divisor d and prime p with d * p | N.
inline std::multiset<std::pair<std::int32_t, std::int32_t>> CoversByTrial(std::int32_t N) {
    std::multiset<std::pair<std::int32_t, std::int32_t>> covers;
    const std::vector<std::int32_t> divisors = DivisorsByTrial(N);
    std::vector<std::int32_t> primes;
    for (std::int32_t d : divisors)
        if (IsPrimeByTrial(d)) primes.push_back(d);
    for (std::int32_t upper : divisors)
        for (std::int32_t p : primes)
            if (upper % p == 0) covers.insert({upper, upper / p});
    return covers;
}

}  // namespace hasse::test_support
