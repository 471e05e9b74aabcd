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
    {LabelStyle::Plain, false, LatticeStyle::A},
    {LabelStyle::Boxed, false, LatticeStyle::A},
    {LabelStyle::Plain, true, LatticeStyle::A},
    {LabelStyle::Boxed, true, LatticeStyle::A},
    {LabelStyle::Plain, true, LatticeStyle::B},
    {LabelStyle::Boxed, true, LatticeStyle::B},
}};

}  // namespace

const DisplayProperties& PropertiesOf(int display) { return kDisplays.at(static_cast<std::size_t>(display - 1)); }

LabelStyle LabelStyleOf(int display) { return PropertiesOf(display).label; }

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
