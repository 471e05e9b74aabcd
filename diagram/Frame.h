#pragma once
// What every display draws first (the drawing area in the screen colour, the
// pen and the font size), and the number label of the level rows.

#include <cstdint>

#include "lattice/DivisorLevels.h"
#include "vcl/Graphics.h"

namespace hasse {

enum class LabelStyle { Plain, Boxed };

struct FontChoice {
    int size;    // points
    int margin;  // box margin of the level rows, pixels
};

// The font size and box margin for a widest level of M members.
FontChoice FontForWidestLevel(int M);

// Fills the W x H drawing area with the screen colour (outlined in the pen the
// canvas holds), sets the pen to blue and the font from the widest level.
// Returns the box margin of the level rows.
int DrawDiagramFrame(vcl::TCanvas& canvas, const DivisorLevels& levels, int W, int H, vcl::TColor screenColor);

// One divisor centred at (cx, cy); the boxed style puts it in a box m pixels
// beyond the half text extents.
void DrawNumberLabel(vcl::TCanvas& canvas, std::int32_t value, int cx, int cy, LabelStyle style, int m);

}  // namespace hasse
