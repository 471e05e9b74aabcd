// SPDX-License-Identifier: MIT
#include "diagram/Lattice.h"

#include "diagram/Diamond.h"

namespace hasse {

bool DrawLattice(vcl::TCanvas& canvas, const DivisorLevels& levels, std::int32_t N, int W, int H, LabelStyle style,
                 LatticeStyle lattice) {
    const int k = levels.PrimeCount();
    // Two primes take the diamond whatever lattice style is asked for.
    if (k == 2) {
        DrawTwoPrimeDiamond(canvas, levels, N, W, H, style);
        return true;
    }
    // Other prime counts return false before any axes are read.
    if (k != 3 && k != 4) return false;

    PrimeAxes axes = ReadPrimeAxes(levels, N);
    OrderPrimeAxes(axes);
    if (k == 3) {
        // Style B may still refuse a three-prime N; style A always draws.
        if (lattice == LatticeStyle::FortyFiveDegree) return DrawThreePrimeLatticeB(canvas, N, axes, W, H, style);
        DrawThreePrimeLatticeA(canvas, N, axes, W, H, style);
        return true;
    }
    if (lattice == LatticeStyle::FortyFiveDegree) DrawFourPrimeLatticeB(canvas, N, axes, W, H, style);
    else DrawFourPrimeLatticeA(canvas, N, axes, W, H, style);
    return true;
}

}  // namespace hasse
