// SPDX-License-Identifier: MIT
#include "diagram/Diamond.h"

#include "diagram/LatticeGeometry.h"

namespace hasse {

// All integer arithmetic: the grid steps are whole multiples of u.
void DrawTwoPrimeDiamond(vcl::TCanvas& canvas, const DivisorLevels& levels, std::int32_t N, int W, int H,
                         LabelStyle style) {
    const PrimeAxes axes = ReadPrimeAxes(levels, N);
    const int a = axes[0].Exponent;  // the larger prime, down and to the right
    const int b = axes[1].Exponent;  // the smaller prime, down and to the left
    const int u = lattice_geometry::ShorterSide(W, H) / (a + b + 2);
    const int X0 = (b + 1) * u;

    // Each line runs the whole grid: from N / p2^m down by p1^a, or from N / p1^n down by p2^b.
    const std::int32_t p1 = axes[0].Prime, p2 = axes[1].Prime;
    std::int32_t top = N;
    for (int m = 0; m <= b; ++m) {
        if (m > 0) top /= p2;
        std::int32_t bottom = top;
        for (int n = 0; n < a; ++n) bottom /= p1;
        canvas.NoteLine(top, bottom);
        canvas.MoveTo(X0 - m * u, (m + 1) * u);
        canvas.LineTo(X0 - m * u + a * u, (a + m + 1) * u);
    }
    top = N;
    for (int n = 0; n <= a; ++n) {
        if (n > 0) top /= p1;
        std::int32_t bottom = top;
        for (int m = 0; m < b; ++m) bottom /= p2;
        canvas.NoteLine(top, bottom);
        canvas.MoveTo(X0 + n * u, (n + 1) * u);
        canvas.LineTo(X0 + n * u - b * u, (b + n + 1) * u);
    }

    // Member j of a level is its j-th grid point from the left, so the labels
    // come straight from the level table. Rows widen to the left until level
    // b, then their left end moves back right.
    int c = -1;
    for (int L = 0; L < levels.LevelCount(); ++L) {
        c += L <= b ? 1 : -1;
        const int xL = X0 - c * u;
        const int y = (L + 1) * u;
        for (int j = 0; j < levels.LevelSize(L); ++j)
            lattice_geometry::DrawLatticeLabel(canvas, levels.Member(L, j), xL + 2 * j * u, y, style);
    }
}

}  // namespace hasse
