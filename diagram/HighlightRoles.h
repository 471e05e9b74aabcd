// SPDX-License-Identifier: MIT
#pragma once
// What a chosen divisor, or two, light: the role of each label and line.

#include <cstdint>

namespace hasse {

struct Highlight {
    std::int32_t d = 0;  // the chosen divisor; 0: nothing chosen
    std::int32_t e = 0;  // a second one for gcd and lcm; 0: none
    bool Active() const { return d > 0; }
    bool operator==(const Highlight&) const = default;
};

// How a label or a line is lit. With one divisor d: its divisors, its
// multiples, d itself as both. With two: the gcd as a divisor, the lcm as a
// multiple, d and e as both, the lines of the interval as divisors.
enum class LitRole { None, Divisor, Multiple, Both };

LitRole LabelRole(const Highlight& highlight, std::int32_t value);
// The role of the cover relation upper = lower * p.
LitRole EdgeRole(const Highlight& highlight, std::int32_t upper, std::int32_t lower);

// True when value is one of the divisors the display of N draws.
bool IsDrawnDivisor(std::int32_t N, std::int32_t value);

}  // namespace hasse
