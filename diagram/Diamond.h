// SPDX-License-Identifier: MIT
#pragma once
// The lattice of a two-prime N, the same in every lattice display.

#include <cstdint>

#include "diagram/Frame.h"
#include "lattice/DivisorLevels.h"
#include "vcl/Graphics.h"

namespace hasse {

// N = p1^a · p2^b as a rotated grid, dividing by p1 down-right, by p2 down-left.
void DrawTwoPrimeDiamond(vcl::TCanvas& canvas, const DivisorLevels& levels, std::int32_t N, int W, int H,
                         LabelStyle style);

}  // namespace hasse
