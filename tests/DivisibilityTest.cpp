/*
 * Checks Divisibility(d).Divides(n) against the plain remainder n % d == 0: every pair with d up
 * to 1200 and n up to 5000, then chosen edges of the 32-bit range, then random pairs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "lattice/Divisibility.h"

namespace hasse {
namespace {

TEST(Divisibility, AgreesWithTheRemainderForSmallNumbers) {
    for (std::int32_t d = 1; d <= 1200; ++d) {
        const Divisibility test(d);
        for (std::int32_t n = 0; n <= 5000; ++n) ASSERT_EQ(test.Divides(n), n % d == 0) << n << " by " << d;
    }
}

// The edges of the 32-bit range and the large divisors of the largest N.
TEST(Divisibility, AgreesWithTheRemainderAcrossTheRange) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::int32_t> any(1, INT32_MAX);
    for (std::int32_t d : {1, 2, 3, 7, 1024, 65535, 65536, 1073741824, 2147483646, 2147483647, 1745944200, 872972100}) {
        const Divisibility test(d);
        for (std::int32_t n : {0, 1, d - 1, d, INT32_MAX, INT32_MAX - 1, 2095133040, 1745944200})
            ASSERT_EQ(test.Divides(n), n % d == 0) << n << " by " << d;
        // The step grows by about a seventh each time, so few values cover the range; the 64-bit
        // counter lets the last step pass INT32_MAX and end the loop.
        for (std::int64_t multiple = d; multiple <= INT32_MAX; multiple += multiple / 7 + d)
            ASSERT_EQ(test.Divides(static_cast<std::int32_t>(multiple)), multiple % d == 0) << multiple << " by " << d;
    }
    for (int i = 0; i < 200000; ++i) {
        // Shifting by i % 31 spreads d over every magnitude; max keeps d at least 1 when the shift
        // leaves 0.
        const std::int32_t d = std::max(1, any(random) >> (i % 31)), n = any(random);
        ASSERT_EQ(Divisibility(d).Divides(n), n % d == 0) << n << " by " << d;
        // Worked in 64 bits; while d·(n % 64) stays below INT32_MAX, m is an exact multiple of d,
        // so the true answer is tried often.
        const std::int32_t m = static_cast<std::int32_t>(static_cast<std::int64_t>(d) * (n % 64) % INT32_MAX);
        ASSERT_EQ(Divisibility(d).Divides(m), m % d == 0) << m << " by " << d;
    }
}

}  // namespace
}  // namespace hasse
