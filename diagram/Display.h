// SPDX-License-Identifier: MIT
#pragma once
// A whole press of a display button after the levels are built: the frame,
// then the layout. The window and the renderer both draw through this.

#include <cstdint>

#include "diagram/DisplayNames.h"
#include "diagram/Frame.h"
#include "diagram/Lattice.h"
#include "diagram/Picture.h"
#include "lattice/DivisorLevels.h"
#include "vcl/Graphics.h"

namespace hasse {

// What tells the displays apart.
struct DisplayProperties {
    LabelStyle label;
    bool drawsLattice;     // false: always the level rows
    LatticeStyle lattice;  // read only where drawsLattice is true
};

// The properties of display 1 to kDisplayCount; throws std::out_of_range for
// any other number.
const DisplayProperties& PropertiesOf(int display);

// Draws the picture's display (1 to kDisplayCount) of its levels into its drawing area,
// on its screen colour, in the pen the canvas holds; its highlight is left to
// DrawHighlightedDisplay.
void DrawDisplay(vcl::TCanvas& canvas, const Picture& picture);

}  // namespace hasse
