// SPDX-License-Identifier: MIT
#include <cmath>

#include "diagram/Lattice.h"
#include "diagram/LatticeGeometry.h"

namespace hasse {

namespace {

using namespace lattice_geometry;

// Unscaled screen directions: axis 1 down-right, axis 2 down-left and
// steeper, axis 3 straight down, axis 4 right and slightly down.
std::array<AxisVector, 4> StyleAVectors() {
    return {{
        {1.6 * std::cos(Radians(30)), 1.6 * std::sin(Radians(30))},
        {-2.1 * std::cos(Radians(33)), 2.1 * std::sin(Radians(33))},
        {0.0, 1.1},
        {1.0, 0.2},
    }};
}

// Scale, origin and drawing shared by both style A lattices. The scale counts
// every exponent; X0 depends on the first two axes only.
void DrawLatticeA(vcl::TCanvas& canvas, std::int32_t N, const PrimeAxes& axes, int W, int H, LabelStyle style) {
    int exponentSum = 0;
    for (const PrimeAxis& axis : axes) exponentSum += axis.Exponent;
    const int e1 = axes[0].Exponent, e2 = axes[1].Exponent;

    const int s = ShorterSide(W, H) / (exponentSum + 2);
    std::array<AxisVector, 4> steps = StyleAVectors();
    for (AxisVector& v : steps) v = Scaled(v, s);
    const int X0 = (e2 + 1) * (W / (e1 + e2 + 2));
    const int Y0 = H / (exponentSum + 4);

    const Lattice lattice = MakeLattice(axes, steps, X0, Y0);
    DrawLatticeLines(canvas, N, lattice);
    DrawLatticeLabels(canvas, N, lattice, style);
}

}  // namespace

void DrawThreePrimeLatticeA(vcl::TCanvas& canvas, std::int32_t N, const PrimeAxes& axes, int W, int H,
                            LabelStyle style) {
    DrawLatticeA(canvas, N, axes, W, H, style);
}

void DrawFourPrimeLatticeA(vcl::TCanvas& canvas, std::int32_t N, const PrimeAxes& axes, int W, int H,
                           LabelStyle style) {
    DrawLatticeA(canvas, N, axes, W, H, style);
}

}  // namespace hasse
