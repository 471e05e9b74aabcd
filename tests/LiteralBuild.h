// SPDX-License-Identifier: MIT
#pragma once
// The level build written out as the slow loop it was first designed as:
// trial division of every member by 2 .. v - 2 with the program's own prime
// test. Kept only here, as the oracle for the fast build.

#include <cstdint>
#include <vector>

#include "lattice/DivisorLevels.h"

namespace hasse::test_support {

inline DivisorLevels LiteralBuildLevels(std::int32_t N) {
    std::vector<std::vector<std::int32_t>> table{{N}};
    while (!table.back().empty() && table.back().back() > 1) {
        std::vector<std::int32_t> next;
        for (std::int32_t v : table.back())
            for (std::int32_t i = 2; i < v - 1; ++i)
                if (v % i == 0 && IsPrime(i)) {
                    const std::int32_t q = v / i;
                    bool found = false;
                    for (std::int32_t member : next) found = found || member == q;
                    if (!found) next.push_back(q);
                }
        table.push_back(std::move(next));
    }
    table.back() = {1};
    return DivisorLevels{table};
}

}  // namespace hasse::test_support
