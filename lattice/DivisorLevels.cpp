// SPDX-License-Identifier: MIT
#include "lattice/DivisorLevels.h"

#include <algorithm>
#include <array>

#include "lattice/Arithmetic.h"

namespace hasse {

int DivisorLevels::WidestLevel() const {
    int widest = -1;
    for (const auto& level : DivisorTable) widest = std::max(widest, static_cast<int>(level.size()));
    return widest;
}

bool IsPrime(std::int32_t n) {
    for (std::int32_t i = 2; i < n - 1; ++i)
        if (n % i == 0) return false;
    return true;
}

DivisorLevels BuildLevels(std::int32_t N) {
    DivisorLevels levels;
    if (N <= 1) {
        levels.DivisorTable = {{1}};
        return levels;
    }
    const Factorization f = Factorize(N);

    // Each divisor has a mixed-radix index over its exponent vector; a divisor
    // occurs on one level only, so one seen-flag per divisor catches every repeat.
    // Members carry their exponents, so that no index is taken apart by division.
    struct Member {
        int index;
        int factors;  // prime factors counted with multiplicity
        std::array<std::uint8_t, kMaxPrimes> exponent;
    };
    std::array<int, kMaxPrimes> stride{};
    int divisorCount = 1;
    Member top{0, 0, {}};
    for (int a = 0; a < f.count; ++a) {
        stride[a] = divisorCount;
        divisorCount *= f.exponent[a] + 1;
        top.exponent[a] = static_cast<std::uint8_t>(f.exponent[a]);
        top.factors += f.exponent[a];
    }
    top.index = divisorCount - 1;  // N has every exponent at its maximum

    std::vector<bool> seen(divisorCount, false);
    std::vector<Member> members{top};
    levels.DivisorTable.push_back({N});
    while (true) {
        const auto& parent = levels.DivisorTable.back();
        std::vector<std::int32_t> next;
        std::vector<Member> nextMembers;
        for (std::size_t j = 0; j < parent.size(); ++j) {
            const std::int32_t v = parent[j];
            const Member& m = members[j];
            if (m.factors < 2) continue;  // a prime member has no children
            for (int a = 0; a < f.count; ++a) {
                if (m.exponent[a] == 0) continue;
                Member child = m;
                child.index -= stride[a];
                if (seen[child.index]) continue;
                seen[child.index] = true;
                --child.exponent[a];
                --child.factors;
                next.push_back(v / f.prime[a]);
                nextMembers.push_back(child);
            }
        }
        if (next.empty()) break;
        levels.DivisorTable.push_back(std::move(next));
        members = std::move(nextMembers);
    }
    levels.DivisorTable.push_back({1});
    return levels;
}

}  // namespace hasse
