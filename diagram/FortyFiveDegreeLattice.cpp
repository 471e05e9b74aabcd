// SPDX-License-Identifier: MIT
#include <cmath>

#include "diagram/Lattice.h"
#include "diagram/LatticeGeometry.h"

namespace hasse {

namespace {

using namespace lattice_geometry;

// 1 / 1.3 held to 64 bits, a little below 10/13: t = 13 gives 9, not 10.
const long double kTopFraction = lattice_geometry::Extended(0.7692307692307692045L);

// Axes 1 and 2 at 45 degrees either side of straight down, axis 3 straight
// down with shorter steps, axis 4 right and slightly down. Each component is
// a double before it is scaled, and a double again after.
std::array<AxisVector, 4> StyleBSteps(double s) {
    const double theta = Radians(45);
    const double c = std::cos(theta);
    const double sn = std::sin(theta);
    const std::array<AxisVector, 4> unit{{{c, sn}, {-c, sn}, {0.0, std::sqrt(2.0) * (1.0 / 3.0)}, {1.0, 0.2}}};
    std::array<AxisVector, 4> steps{};
    for (int a = 0; a < 4; ++a) steps[a] = Scaled(unit[a], s);
    return steps;
}

// u and the top follow the shorter side; X0 follows W and leaves room for the
// first two axes and, with four primes, the fourth.
void DrawLatticeB(vcl::TCanvas& canvas, std::int32_t N, const PrimeAxes& axes, int W, int H, LabelStyle style) {
    const int e1 = axes[0].Exponent, e2 = axes[1].Exponent, e3 = axes[2].Exponent;
    const int e4 = axes.size() > 3 ? axes[3].Exponent : 0;
    const int m = ShorterSide(W, H);
    const int u = m / (e1 + e2 + 2);
    const double s = u * 1.2;
    const int X0 = (e2 + 1) * (W / (e1 + e2 + e4 + 2));
    const int t = m / (e1 + e2 + e3 + 2);
    const int Y0 = Truncate(lattice_geometry::Extended(t * kTopFraction));

    const Lattice lattice = MakeLattice(axes, StyleBSteps(s), X0, Y0);
    DrawLatticeLines(canvas, N, lattice);
    DrawLatticeLabels(canvas, N, lattice, style);
}

}  // namespace

bool DrawThreePrimeLatticeB(vcl::TCanvas& canvas, std::int32_t N, const PrimeAxes& axes, int W, int H,
                            LabelStyle style) {
    // From three steps along the shortest axis on, this layout is not used:
    // the caller draws the level rows instead.
    if (axes[2].Exponent >= 3) return false;
    DrawLatticeB(canvas, N, axes, W, H, style);
    return true;
}

void DrawFourPrimeLatticeB(vcl::TCanvas& canvas, std::int32_t N, const PrimeAxes& axes, int W, int H,
                           LabelStyle style) {
    DrawLatticeB(canvas, N, axes, W, H, style);
}

}  // namespace hasse
