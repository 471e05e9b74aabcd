// SPDX-License-Identifier: MIT
#include "diagram/Display.h"

#include <array>
#include <cstddef>

#include "diagram/LevelRows.h"

namespace hasse {

namespace {

// Displays 1 and 2 are the level rows; 3 and 4 the style A lattices, 5 and 6
// the style B ones. Odd displays write plain numbers, even ones boxed.
constexpr std::array<DisplayProperties, kDisplayCount> kDisplays{{
    {LabelStyle::Plain, false, LatticeStyle::Oblique},
    {LabelStyle::Boxed, false, LatticeStyle::Oblique},
    {LabelStyle::Plain, true, LatticeStyle::Oblique},
    {LabelStyle::Boxed, true, LatticeStyle::Oblique},
    {LabelStyle::Plain, true, LatticeStyle::FortyFiveDegree},
    {LabelStyle::Boxed, true, LatticeStyle::FortyFiveDegree},
}};

}  // namespace

const DisplayProperties& PropertiesOf(int display) { return kDisplays.at(static_cast<std::size_t>(display - 1)); }

void DrawDisplay(vcl::TCanvas& canvas, const Picture& picture) {
    const DisplayProperties& properties = PropertiesOf(picture.display);
    const DivisorLevels& levels = picture.Levels();
    const int W = picture.width, H = picture.height;
    const int m = DrawDiagramFrame(canvas, levels, W, H, picture.screenColor);
    if (properties.drawsLattice && DrawLattice(canvas, levels, picture.N, W, H, properties.label, properties.lattice))
        return;
    DrawLevelRows(canvas, levels, W, H, properties.label, m);
}

}  // namespace hasse
