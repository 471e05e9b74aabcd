// SPDX-License-Identifier: MIT
#pragma once
// The texts that describe a divisor: its factors, and the window's tooltip.

#include <cstdint>
#include <string>

#include "diagram/HighlightRoles.h"

namespace hasse {

// "360 = 2³ · 3² · 5"; a prime as itself, 1 as "1".
std::string FactorText(std::int32_t value);

// The words of a tooltip, as templates with %1, %2, ... places: English here,
// the user's language when the window passes them in through its translations.
struct DivisorTipWords {
    std::string oneDivisor = "%1 divisor";  // %1: the count
    std::string divisors = "%1 divisors";
    std::string cofactor = "cofactor %1 / %2 = %3";  // N, the divisor, N / divisor
    std::string gcdAndLcm = "gcd(%1, %2) = %3, lcm(%1, %2) = %4";
};

// What the window says of a divisor of N: its factors, its number of
// divisors and its cofactor, and gcd and lcm when it is one of two chosen.
std::string DivisorTip(std::int32_t N, std::int32_t value, const Highlight& highlight,
                       const DivisorTipWords& words = {});

}  // namespace hasse
