// SPDX-License-Identifier: MIT
#pragma once
// The number theory of 32-bit divisors in one place: the level build, the
// line chains of the map and the divisor texts all factor through here.

#include <array>
#include <cstdint>

namespace hasse {

// A 32-bit N has at most nine distinct primes (2·3·5·…·23 < 2^31 < that times 29).
constexpr int kMaxPrimes = 9;

struct Factorization {
    int count = 0;                                 // distinct primes
    std::array<std::int32_t, kMaxPrimes> prime{};  // increasing
    std::array<int, kMaxPrimes> exponent{};
};

// The primes of value in increasing order with their exponents; none for value <= 1.
Factorization Factorize(std::int32_t value);

// Non-negative; Gcd(0, 0) is 0.
std::int32_t Gcd(std::int32_t a, std::int32_t b);
// Of two divisors of one 32-bit N, so it fits; 0 when both are 0.
std::int32_t Lcm(std::int32_t a, std::int32_t b);

// The number of positive divisors of value; 0 for value < 1.
int DivisorCount(std::int32_t value);

}  // namespace hasse
