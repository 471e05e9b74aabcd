// SPDX-License-Identifier: MIT
#pragma once
// The lattice layouts of Displays 3 to 6: one axis per distinct prime of N.
// Style A, the oblique projection (Displays 3, 4, ObliqueLattice.cpp), and
// style B, the 45-degree projection (Displays 5, 6, FortyFiveDegreeLattice.cpp),
// share the dispatch by prime count and the two-prime diamond (Diamond.h).

#include <cstdint>

#include "diagram/Frame.h"
#include "lattice/DivisorLevels.h"
#include "lattice/PrimeAxes.h"
#include "vcl/Graphics.h"

namespace hasse {

// Style A and style B: the projection of the three- and four-prime lattices.
enum class LatticeStyle { Oblique, FortyFiveDegree };

// Draws the lattice for N's prime count, after the frame. Returns false where
// no lattice applies (prime counts other than 2 to 4, and style B three-prime N
// with smallest exponent 3 or more): the caller then draws the level rows.
bool DrawLattice(vcl::TCanvas& canvas, const DivisorLevels& levels, std::int32_t N, int W, int H, LabelStyle style,
                 LatticeStyle lattice);

// Style A: oblique box lattices; `axes` as OrderPrimeAxes left them.
void DrawThreePrimeLatticeA(vcl::TCanvas& canvas, std::int32_t N, const PrimeAxes& axes, int W, int H,
                            LabelStyle style);
void DrawFourPrimeLatticeA(vcl::TCanvas& canvas, std::int32_t N, const PrimeAxes& axes, int W, int H, LabelStyle style);

// Style B: 45-degree box lattices. The three-prime one draws nothing and
// returns false when the smallest exponent is 3 or more.
bool DrawThreePrimeLatticeB(vcl::TCanvas& canvas, std::int32_t N, const PrimeAxes& axes, int W, int H,
                            LabelStyle style);
void DrawFourPrimeLatticeB(vcl::TCanvas& canvas, std::int32_t N, const PrimeAxes& axes, int W, int H, LabelStyle style);

}  // namespace hasse
