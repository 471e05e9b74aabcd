#pragma once
// A whole press of a display button after the levels are built: the frame,
// then the layout. The window and the renderer both draw through this.

#include <cstdint>

#include "diagram/Frame.h"
#include "diagram/Lattice.h"
#include "lattice/DivisorLevels.h"
#include "vcl/Graphics.h"

namespace hasse {

inline constexpr int kDisplayCount = 6;

// What tells the displays apart.
struct DisplayProperties {
    LabelStyle label;
    bool drawsLattice;     // false: always the level rows
    LatticeStyle lattice;  // read only where drawsLattice is true
};

// The properties of display 1 to kDisplayCount; throws std::out_of_range for
// any other number.
const DisplayProperties& PropertiesOf(int display);

// Displays 1, 3 and 5 write plain numbers, 2, 4 and 6 boxed ones.
LabelStyle LabelStyleOf(int display);

// Draws display 1 to 6 of N's levels into the W x H drawing area.
void DrawDisplay(vcl::TCanvas& canvas, int display, const DivisorLevels& levels, std::int32_t N, int W, int H,
                 vcl::TColor screenColor);

}  // namespace hasse
