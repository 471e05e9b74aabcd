#pragma once
// The level-row layout: Displays 1 and 2, and the fallback of the lattice
// displays where no lattice applies.

#include "diagram/Frame.h"
#include "lattice/DivisorLevels.h"
#include "vcl/Graphics.h"

namespace hasse {

// The levels as rows, N at the top, a line from each member to every member
// of the next level that divides it.
void DrawLevelRows(vcl::TCanvas& canvas, const DivisorLevels& levels, int W, int H, LabelStyle style, int m);

}  // namespace hasse
