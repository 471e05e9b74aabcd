// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <ostream>
#include <string>

#include "lattice/Arithmetic.h"
#include "support/Divisors.h"

namespace hasse {
namespace {

// One test value, with a name used as the gtest case name.
struct Number {
    const char* name;
    std::int32_t value;
};

// Makes gtest print a failing case as its name with the value in parentheses.
void PrintTo(const Number& n, std::ostream* os) { *os << n.name << " (" << n.value << ")"; }

using test_support::DivisorsByTrial;
using test_support::IsPrimeByTrial;

class Arithmetic : public ::testing::TestWithParam<Number> {};

// The factors are increasing primes whose powers multiply back to the value.
TEST_P(Arithmetic, FactorizationMultipliesBack) {
    // Product is 64-bit, so multiplying the prime powers back cannot overflow before the
    // comparison.
    const std::int32_t value = GetParam().value;
    const Factorization f = Factorize(value);
    std::int64_t product = 1;
    for (int i = 0; i < f.count; ++i) {
        EXPECT_TRUE(IsPrimeByTrial(f.prime[i])) << f.prime[i];
        EXPECT_GE(f.exponent[i], 1) << f.prime[i];
        if (i > 0) {
            // Strictly increasing, so a prime listed twice also fails.
            EXPECT_LT(f.prime[i - 1], f.prime[i]);
        }
        for (int e = 0; e < f.exponent[i]; ++e) product *= f.prime[i];
    }
    EXPECT_EQ(product, value);
}

TEST_P(Arithmetic, DivisorCountByTrialDivision) {
    // Trial division is the independent oracle for the count of positive divisors.
    EXPECT_EQ(DivisorCount(GetParam().value), static_cast<int>(DivisorsByTrial(GetParam().value).size()));
}

// Gcd and lcm with each divisor the table holds, against the standard library.
TEST_P(Arithmetic, GcdAndLcmAgreeWithTheStandardLibrary) {
    const std::int32_t value = GetParam().value;
    for (std::int32_t other : {1, 2, 6, 7, 49, 360, 65536, 46341, 2147483647, 2095133040}) {
        EXPECT_EQ(Gcd(value, other), std::gcd(value, other)) << other;
        EXPECT_EQ(Gcd(other, value), std::gcd(value, other)) << other;
        // Computed in 64 bits, since pairs such as 2147483647 and 2095133040 overflow 32; Lcm is
        // checked only where the result fits in int32.
        const std::int64_t lcm = std::lcm(std::int64_t{value}, std::int64_t{other});
        if (lcm <= INT32_MAX) {
            EXPECT_EQ(Lcm(value, other), lcm) << other;
        }
    }
    EXPECT_EQ(Gcd(value, 0), value);
    EXPECT_EQ(Gcd(0, value), value);
    // The value is at most 2147483647, so -value always fits in int32.
    EXPECT_EQ(Gcd(-value, value), value);
}

// Gcd is never negative, whatever the signs of its arguments.
TEST(Gcd, IsNonNegativeForEverySign) {
    const struct {
        std::int32_t a, b, gcd;
    } cases[] = {{4, -6, 2}, {-4, 6, 2}, {-4, -6, 2}, {-6, 4, 2}, {6, -4, 2}, {0, -5, 5}, {-5, 0, 5}, {-7, -7, 7}};
    for (const auto& c : cases) EXPECT_EQ(Gcd(c.a, c.b), c.gcd) << c.a << ", " << c.b;
}

// Test names come from the names, so each must be a valid identifier, hence the underscores.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Arithmetic,
    ::testing::Values(Number{"one", 1}, Number{"two", 2}, Number{"three", 3}, Number{"four", 4},
                      Number{"a_prime_squared_at_the_last_trial", 49}, Number{"a_prime_times_the_next", 7 * 11},
                      Number{"the_largest_square_below_2_31", 46340 * 46340},
                      Number{"the_square_of_the_largest_prime_below_46341", 46337 * 46337},
                      Number{"the_widest_level", 1745944200}, Number{"a_power_of_two", 1073741824},
                      Number{"a_power_of_three", 1162261467}, Number{"the_most_divisors", 2095133040},
                      Number{"the_largest_prime", 2147483647}, Number{"the_largest_prime_below_it", 2147483629},
                      Number{"the_largest_even", 2147483646}, Number{"two_large_primes", 46337 * 46327},
                      Number{"nine_primes", 223092870}),
    [](const ::testing::TestParamInfo<Number>& number) { return std::string(number.param.name); });

TEST(Factorize, NothingBelowTwo) {
    // Zero, negatives and INT32_MIN all have no factors, and DivisorCount of 0 or a negative is 0.
    for (std::int32_t value : {1, 0, -1, -12, INT32_MIN}) EXPECT_EQ(Factorize(value).count, 0) << value;
    EXPECT_EQ(DivisorCount(0), 0);
    EXPECT_EQ(DivisorCount(-12), 0);
}

// The known values, so that an oracle sharing a fault with the code is caught.
TEST(Factorize, KnownFactorizations) {
    const Factorization f = Factorize(2095133040);  // 2^4·3^4·5·7·11·13·17·19
    ASSERT_EQ(f.count, 8);
    EXPECT_EQ(f.prime[0], 2);
    EXPECT_EQ(f.exponent[0], 4);
    EXPECT_EQ(f.prime[7], 19);
    const Factorization square = Factorize(49);
    ASSERT_EQ(square.count, 1);
    EXPECT_EQ(square.prime[0], 7);
    EXPECT_EQ(square.exponent[0], 2);
    // 223092870 = 2·3·5·7·11·13·17·19·23, the product of the first nine primes, fills the
    // factorization's table exactly.
    EXPECT_EQ(Factorize(223092870).count, kMaxPrimes);
    // The product of (exponent + 1) over all eight primes: 5 · 5 · 2^6 = 1600.
    EXPECT_EQ(DivisorCount(2095133040), 1600);
    // 2147483647 is prime, so its only divisors are 1 and itself.
    EXPECT_EQ(DivisorCount(2147483647), 2);
    EXPECT_EQ(DivisorCount(1), 1);
}

}  // namespace
}  // namespace hasse
