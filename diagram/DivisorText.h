// SPDX-License-Identifier: MIT
#pragma once
// The texts that describe a divisor: its factors, and the window's tooltip.

#include <cstdint>
#include <string>

#include "diagram/HighlightRoles.h"

namespace hasse {

// "360 = 2³ · 3² · 5"; a prime as itself, 1 as "1".
std::string FactorText(std::int32_t value);
// What the window says of a divisor of N: its factors, its number of
// divisors and its cofactor, and gcd and lcm when it is one of two chosen.
std::string DivisorTip(std::int32_t N, std::int32_t value, const Highlight& highlight);

}  // namespace hasse
