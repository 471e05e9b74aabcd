// SPDX-License-Identifier: MIT
#pragma once
// The distinct primes of N as the axes of the lattice displays: grid point
// (i1, ..., ik) stands for N / (p1^i1 · ... · pk^ik).

#include <cstdint>
#include <vector>

#include "lattice/DivisorLevels.h"

namespace hasse {

struct PrimeAxis {
    std::int32_t Prime = 0;
    std::int32_t Exponent = 0;
    bool operator==(const PrimeAxis&) const = default;
};

using PrimeAxes = std::vector<PrimeAxis>;

// The exponent of p in N, counted by repeated division (0 for p < 2).
std::int32_t CountExponent(std::int32_t N, std::int32_t p);

// The axes in the order of the prime level, largest prime first.
PrimeAxes ReadPrimeAxes(const DivisorLevels& levels, std::int32_t N);

// Moves the smallest exponents to the last axes by a fixed sequence of
// compare-and-exchange steps (not a sort: axes 1 and 2 stay unordered).
// Two axes are left as they are.
void OrderPrimeAxes(PrimeAxes& axes);

}  // namespace hasse
