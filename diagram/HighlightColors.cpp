// SPDX-License-Identifier: MIT
#include "diagram/HighlightColors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hasse {

namespace {

struct Lab {
    double L, a, b;
};

// The sRGB transfer: an 8-bit channel to linear light, linear near black and a 2.4 power above.
double Linear(std::uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Red comes from bits 16 to 23, green from 8 to 15, blue from 0 to 7; the linear channels go to
// XYZ divided by the D65 white, then to L*a*b*.
Lab LabOf(vcl::TColor color) {
    const std::uint32_t rgb = vcl::RgbHex(color);
    const double r = Linear(rgb >> 16 & 0xFF), g = Linear(rgb >> 8 & 0xFF), b = Linear(rgb & 0xFF);
    const double X = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double Y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double Z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}

// Light enough for black text; in order of preference where scores tie.
constexpr vcl::TColor kCandidates[] = {
    vcl::RGB(0, 255, 255),    // cyan
    vcl::RGB(0, 170, 0),      // green
    vcl::RGB(255, 255, 0),    // yellow
    vcl::RGB(255, 0, 255),    // magenta
    vcl::RGB(255, 140, 0),    // orange
    vcl::RGB(0, 230, 0),      // lime
    vcl::RGB(255, 40, 40),    // red
    vcl::RGB(255, 150, 200),  // pink
    vcl::RGB(140, 200, 255),  // light blue
    vcl::RGB(150, 150, 150),  // grey
    vcl::RGB(255, 255, 255),  // white
};

}  // namespace

double Luminance(vcl::TColor color) {
    const std::uint32_t rgb = vcl::RgbHex(color);
    return 0.2126 * Linear(rgb >> 16 & 0xFF) + 0.7152 * Linear(rgb >> 8 & 0xFF) + 0.0722 * Linear(rgb & 0xFF);
}

double ColorDistance(vcl::TColor a, vcl::TColor b) {
    const Lab p = LabOf(a), q = LabOf(b);
    // A 10-unit lightness difference counts 20; a 10-unit difference in a counts 5.
    const double dL = 2 * (p.L - q.L), da = (p.a - q.a) / 2, db = (p.b - q.b) / 2;
    return std::sqrt(dL * dL + da * da + db * db);
}

HighlightColors HighlightColorsFor(vcl::TColor screenColor) {
    // best maximises the smallest distance to the screen colour, the line blue and, with
    // haveAvoid, the avoided colour, which is never itself chosen.
    auto best = [screenColor](vcl::TColor avoid, bool haveAvoid) {
        vcl::TColor chosen = kCandidates[0];
        double bestScore = -1;
        for (vcl::TColor c : kCandidates) {
            if (haveAvoid && c == avoid) continue;
            double score = std::min(ColorDistance(c, screenColor), ColorDistance(c, vcl::clBlue));
            if (haveAvoid) score = std::min(score, ColorDistance(c, avoid));
            // On a tie the earlier candidate stays; the -1 start lets the first candidate win.
            if (score > bestScore) {
                bestScore = score;
                chosen = c;
            }
        }
        return chosen;
    };
    // The divisors' colour is chosen first; its first argument is ignored since haveAvoid is
    // false.
    const vcl::TColor divisors = best(0, false);
    return {divisors, best(divisors, true)};
}

}  // namespace hasse
