// SPDX-License-Identifier: MIT
#pragma once
// A chosen divisor drawn with its divisors and multiples lit, or two chosen
// divisors with their gcd, lcm and the interval between them: what is lit
// (HighlightRoles.h), in which colours (HighlightColors.h), and the texts that
// describe a divisor (DivisorText.h). The lit picture itself is drawn through
// HighlightCanvas.

#include "diagram/DivisorText.h"
#include "diagram/HighlightColors.h"
#include "diagram/HighlightRoles.h"
#include "lattice/Arithmetic.h"
