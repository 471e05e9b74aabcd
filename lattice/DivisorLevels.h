// SPDX-License-Identifier: MIT
#pragma once
// The divisors of N grouped by level: level 0 holds N, level L the divisors d
// for which N / d has L prime factors counted with multiplicity, the last level 1.

#include <cstdint>
#include <vector>

namespace hasse {

struct DivisorLevels {
    // DivisorTable[L][j] is member j of level L, in the order the build finds them.
    // Rows grow as needed: the widest level of a 32-bit N has 274 members.
    std::vector<std::vector<std::int32_t>> DivisorTable;

    int LevelCount() const { return static_cast<int>(DivisorTable.size()); }
    int LevelSize(int level) const { return static_cast<int>(DivisorTable[level].size()); }
    std::int32_t Member(int level, int j) const { return DivisorTable[level][j]; }

    // Index of the prime level (the distinct primes of N), or -1 for N <= 1.
    int PrimeLevel() const { return LevelCount() - 2; }
    // Members of the prime level: the number of distinct primes of N, 0 for N <= 1.
    int PrimeCount() const { return LevelCount() >= 2 ? LevelSize(PrimeLevel()) : 0; }
    // The largest level size, the width the font is chosen from.
    int WidestLevel() const;

    bool operator==(const DivisorLevels&) const = default;
};

// The program's own primality test: trial division by 2 .. n - 2, so 0 to 3 count as prime.
bool IsPrime(std::int32_t n);

// Builds the levels of N. Each member's children are it divided by each of its
// primes in increasing order, a child already found on the level being dropped;
// primes and members at most 3 have none. N <= 1 gives the one level {1}.
DivisorLevels BuildLevels(std::int32_t N);

}  // namespace hasse
