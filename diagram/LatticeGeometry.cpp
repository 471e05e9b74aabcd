// SPDX-License-Identifier: MIT
#include "diagram/LatticeGeometry.h"

#include <optional>
#include <string>

#include "vcl/SysUtils.h"

namespace hasse::lattice_geometry {

namespace {

void DrawSegment(vcl::TCanvas& canvas, RealPoint from, RealPoint to) {
    // Each end is truncated to pixels on its own, from points computed in long double.
    canvas.MoveTo(Truncate(from.x), Truncate(from.y));
    canvas.LineTo(Truncate(to.x), Truncate(to.y));
}

// The divisor at grid point (i, j, k, l): N divided by each axis prime as
// often as its index says, so every division is exact.
std::int32_t ValueAt(std::int32_t N, const Lattice& g, int i, int j, int k, int l) {
    // For N = 12 with primes 2 and 3, (1, 1, 0, 0) gives 12 / 2 / 3 = 2; indexes past axisCount
    // are ignored.
    const int index[4] = {i, j, k, l};
    std::int32_t value = N;
    for (int a = 0; a < g.axisCount; ++a)
        for (int n = 0; n < index[a]; ++n) value /= g.prime[a];
    return value;
}

// The line from grid point (i, j, k, l) to the end of its axis `axis`, noted
// with the divisors at its two ends.
void DrawAxisLine(vcl::TCanvas& canvas, std::int32_t N, const Lattice& g, int axis, int i, int j, int k, int l) {
    int end[4] = {i, j, k, l};
    // Only the chosen axis runs to its end; the other indexes stay fixed, so the line spans that
    // axis.
    end[axis] = g.exponent[axis];
    // The note comes before the move and line, so a canvas that reads it applies it to the next
    // LineTo.
    canvas.NoteLine(ValueAt(N, g, i, j, k, l), ValueAt(N, g, end[0], end[1], end[2], end[3]));
    DrawSegment(canvas, PointAt(g, i, j, k, l), PointAt(g, end[0], end[1], end[2], end[3]));
}

}  // namespace

Lattice MakeLattice(const PrimeAxes& axes, const std::array<AxisVector, 4>& scaledSteps, int X0, int Y0) {
    // Only the first axisCount entries are filled.
    Lattice lattice;
    lattice.axisCount = static_cast<int>(axes.size());
    for (int a = 0; a < lattice.axisCount; ++a) {
        lattice.prime[a] = axes[a].Prime;
        lattice.exponent[a] = axes[a].Exponent;
        lattice.step[a] = scaledSteps[a];
    }
    lattice.X0 = X0;
    lattice.Y0 = Y0;
    return lattice;
}

RealPoint PointAt(const Lattice& g, int i, int j, int k, int l) {
    const int index[4] = {i, j, k, l};
    long double x = g.X0;
    long double y = g.Y0;
    // Each axis adds its index times its step to the origin.
    for (int a = 0; a < g.axisCount; ++a) {
        x = Extended(x + Extended(static_cast<long double>(index[a]) * static_cast<long double>(g.step[a].x)));
        y = Extended(y + Extended(static_cast<long double>(index[a]) * static_cast<long double>(g.step[a].y)));
    }
    return {x, y};
}

void DrawLatticeLines(vcl::TCanvas& canvas, std::int32_t N, const Lattice& g) {
    const int e1 = g.exponent[0], e2 = g.exponent[1], e3 = g.exponent[2], e4 = g.exponent[3];
    // Each line starts with its own axis index at 0 and runs to that axis's end, so it is drawn
    // once through all its grid points; for exponents 2, 1, 1, each l gives the first axis 2 · 2
    // lines.
    for (int l = 0; l <= e4; ++l) {
        for (int k = 0; k <= e3; ++k) {
            for (int j = 0; j <= e2; ++j) DrawAxisLine(canvas, N, g, 0, 0, j, k, l);
            for (int i = 0; i <= e1; ++i) DrawAxisLine(canvas, N, g, 1, i, 0, k, l);
        }
        for (int i = 0; i <= e1; ++i)
            for (int j = 0; j <= e2; ++j) DrawAxisLine(canvas, N, g, 2, i, j, 0, l);
    }
    if (g.axisCount < 4) return;
    for (int k = 0; k <= e3; ++k)
        for (int j = 0; j <= e2; ++j)
            for (int i = 0; i <= e1; ++i) DrawAxisLine(canvas, N, g, 3, i, j, k, 0);
}

void DrawLatticeLabel(vcl::TCanvas& canvas, std::int32_t value, long double cx, long double cy, LabelStyle style) {
    const std::string text = vcl::IntToStr(value);
    // A 20 by 10 text centred at (100, 50) starts at (90, 45); its box, 3 pixels out, is (87,
    // 42)-(113, 58).
    const int hw = canvas.TextWidth(text) / 2;
    const int hh = canvas.TextHeight(text) / 2;
    constexpr int kMargin = 3;
    std::optional<vcl::TRect> box;
    if (style == LabelStyle::Boxed)
        box = vcl::TRect{
            Truncate(Extended(Extended(cx - hw) - kMargin)), Truncate(Extended(Extended(cy - hh) - kMargin)),
            Truncate(Extended(Extended(cx + hw) + kMargin)), Truncate(Extended(Extended(cy + hh) + kMargin))};
    // BeginLabel and EndLabel bracket the box and text so a canvas can treat them as one label.
    canvas.BeginLabel(value, box);
    if (box) canvas.Rectangle(box->Left, box->Top, box->Right, box->Bottom);
    canvas.TextOut(Truncate(Extended(cx - hw)), Truncate(Extended(cy - hh)), text);
    canvas.EndLabel();
}

void DrawLatticeLabels(vcl::TCanvas& canvas, std::int32_t N, const Lattice& g, LabelStyle style) {
    const int e1 = g.exponent[0], e2 = g.exponent[1], e3 = g.exponent[2], e4 = g.exponent[3];
    // Running division replaces ValueAt: one division per step by that loop's prime, so (i, j, k,
    // l) holds N / (p0^i · p1^j · p2^k · p3^l).
    std::int32_t block = N;
    for (int l = 0; l <= e4; ++l) {
        if (l > 0) block /= g.prime[3];
        std::int32_t layer = block;
        for (int k = 0; k <= e3; ++k) {
            if (k > 0) layer /= g.prime[2];
            std::int32_t row = layer;
            for (int i = 0; i <= e1; ++i) {
                if (i > 0) row /= g.prime[0];
                std::int32_t value = row;
                // For N = 12 with primes 2 and 3 the labels come as 12, 4, 6, 2, 3, 1.
                for (int j = 0; j <= e2; ++j) {
                    if (j > 0) value /= g.prime[1];
                    const RealPoint p = PointAt(g, i, j, k, l);
                    DrawLatticeLabel(canvas, value, p.x, p.y, style);
                }
            }
        }
    }
}

}  // namespace hasse::lattice_geometry
