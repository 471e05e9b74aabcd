// SPDX-License-Identifier: MIT
#pragma once
// The colours a highlight lights in, chosen against the screen colour.

#include "vcl/Graphics.h"

namespace hasse {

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

}  // namespace hasse
