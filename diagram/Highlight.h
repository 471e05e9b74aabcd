// SPDX-License-Identifier: MIT
#pragma once
// A chosen divisor drawn with its divisors and multiples lit, or two chosen
// divisors with their gcd, lcm and the interval between them: what is lit and
// in which colours; and the texts that describe a divisor. The lit picture
// itself is drawn through HighlightCanvas.

#include <cstdint>
#include <string>

#include "lattice/Arithmetic.h"
#include "vcl/Graphics.h"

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

struct HighlightColors {
    vcl::TColor divisors;
    vcl::TColor multiples;
};

// Two light colours (black text stays readable on them) that stand apart from
// the screen colour, from the blue of the lines and from each other.
HighlightColors HighlightColorsFor(vcl::TColor screenColor);
// How far apart two colours look, for the choice above: lightness counts
// four times as much as hue, since thin lines are told apart by lightness.
double ColorDistance(vcl::TColor a, vcl::TColor b);
// Relative luminance, 0 for black to 1 for white.
double Luminance(vcl::TColor color);

// "360 = 2³ · 3² · 5"; a prime as itself, 1 as "1".
std::string FactorText(std::int32_t value);
// What the window says of a divisor of N: its factors, its number of
// divisors and its cofactor, and gcd and lcm when it is one of two chosen.
std::string DivisorTip(std::int32_t N, std::int32_t value, const Highlight& highlight);

// True when value is one of the divisors the display of N draws.
bool IsDrawnDivisor(std::int32_t N, std::int32_t value);

}  // namespace hasse
