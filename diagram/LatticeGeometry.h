#pragma once
// What the style A and style B lattices share: grid points in extended
// precision, the line loops, the label loop with its running quotients, and
// the lattice label with its fixed 3-pixel box. Internal to the diagram layer.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "diagram/Frame.h"
#include "lattice/PrimeAxes.h"
#include "vcl/Graphics.h"

namespace hasse::lattice_geometry {

// The grid points are summed in the x87 extended format; truncated pixels
// differ when long double is only a double.
static_assert(std::numeric_limits<long double>::digits >= 64, "long double must have at least 64 significant bits");

// A result rounded to the extended format's 64 significant bits, to nearest
// even. Where long double is wider (WebAssembly's is binary128), rounding
// every result keeps the x87 pixels; on x87 it is the value itself.
inline long double Extended(long double v) {
    if constexpr (std::numeric_limits<long double>::digits == 64) {
        return v;
    } else {
        if (v == 0 || !std::isfinite(v)) return v;
        int e = 0;
        std::frexp(v, &e);
        return std::ldexp(std::nearbyint(std::ldexp(v, 64 - e)), e - 64);
    }
}

// π as the layouts take it, deliberately short of full precision: the
// truncated pixels depend on it.
inline constexpr double kPi = 3.14159265;

inline double Radians(double degrees) { return degrees * kPi / 180; }

struct AxisVector {
    double x = 0;
    double y = 0;
};

// A scaled axis vector, each component rounded to a double on its own.
inline AxisVector Scaled(AxisVector v, double s) { return {v.x * s, v.y * s}; }

// Pixels are real coordinates truncated toward zero.
inline int Truncate(long double v) { return static_cast<int>(v); }

struct RealPoint {
    long double x;
    long double y;
};

// A lattice of three or four axes: axis a has prime p_a, exponent e_a and the
// scaled screen vector step[a]. A three-axis lattice has exponent[3] = 0.
struct Lattice {
    int axisCount = 0;
    std::array<std::int32_t, 4> prime{};
    std::array<int, 4> exponent{};
    std::array<AxisVector, 4> step{};
    int X0 = 0;
    int Y0 = 0;
};

Lattice MakeLattice(const PrimeAxes& axes, const std::array<AxisVector, 4>& scaledSteps, int X0, int Y0);

// The real position of grid point (i, j, k, l), summed term by term in long
// double so that opposite steps cancel exactly.
RealPoint PointAt(const Lattice& g, int i, int j, int k, int l);

// Every line runs the whole length of one axis. The order decides which line
// is drawn over which, so it is kept exactly: per block l, the lines along
// axes 1 and 2 layer by layer, then those along axis 3; then all lines along
// axis 4. Each line is noted with the divisors at its two ends.
void DrawLatticeLines(vcl::TCanvas& canvas, std::int32_t N, const Lattice& g);

// A lattice label centred on (cx, cy). The half extents and the 3-pixel box
// margin are applied to the centre before truncation; the box has no extra
// pixel on its right and bottom edges. Integer centres pass exactly.
void DrawLatticeLabel(vcl::TCanvas& canvas, std::int32_t value, long double cx, long double cy, LabelStyle style);

// One label per grid point, blocks l outermost, then layers k, rows i and
// points j. Values are running quotients of N, so every division is exact and
// no intermediate exceeds N.
void DrawLatticeLabels(vcl::TCanvas& canvas, std::int32_t N, const Lattice& g, LabelStyle style);

// The smaller side of the drawing area; the strict test keeps W when W = H.
inline int ShorterSide(int W, int H) { return W > H ? H : W; }

}  // namespace hasse::lattice_geometry
