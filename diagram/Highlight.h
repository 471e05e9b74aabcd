#pragma once
// A chosen divisor drawn with its divisors and multiples lit, or two chosen
// divisors with their gcd, lcm and the interval between them; and the texts
// that describe a divisor. The lit picture is a second pass through the same
// layout, through a canvas that changes the colours of what it recognises.

#include <cstdint>
#include <string>

#include "diagram/Frame.h"
#include "lattice/DivisorLevels.h"
#include "vcl/Graphics.h"

namespace hasse {

struct Highlight {
    std::int32_t d = 0;  // the chosen divisor; 0: nothing chosen
    std::int32_t e = 0;  // a second one for gcd and lcm; 0: none
    bool Active() const { return d > 0; }
    bool operator==(const Highlight&) const = default;
};

// How a label or a line is lit. With one divisor d: its divisors, its
// multiples, d itself as both. With two: the gcd as a divisor, the lcm as a
// multiple, d and e as both, the lines of the interval as divisors.
enum class LitRole { None, Divisor, Multiple, Both };

LitRole LabelRole(const Highlight& highlight, std::int32_t value);
// The role of the cover relation upper = lower * p.
LitRole EdgeRole(const Highlight& highlight, std::int32_t upper, std::int32_t lower);

std::int32_t Gcd(std::int32_t a, std::int32_t b);
// Of two divisors of one 32-bit N, so it fits.
std::int32_t Lcm(std::int32_t a, std::int32_t b);

struct HighlightColors {
    vcl::TColor divisors;
    vcl::TColor multiples;
};

// Two light colours (black text stays readable on them) that stand apart from
// the screen colour, from the blue of the lines and from each other.
HighlightColors HighlightColorsFor(vcl::TColor screenColor);
// How far apart two colours look, for the choice above: lightness counts
// four times as much as hue, since thin lines are told apart by lightness.
double ColorDistance(vcl::TColor a, vcl::TColor b);
// Relative luminance, 0 for black to 1 for white.
double Luminance(vcl::TColor color);

// Passes a drawing on to `target`, with the labels and lines that the
// highlight lights in its colours. A line that is lit only in part is drawn as
// it is, then drawn again in the lit colour clipped to the lit part.
class HighlightCanvas : public vcl::TCanvas {
public:
    HighlightCanvas(vcl::TCanvas& target, const Highlight& highlight, HighlightColors colors);
    ~HighlightCanvas() override;

    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    void MoveTo(int X, int Y) override;
    void LineTo(int X, int Y) override;
    void TextOut(int X, int Y, const std::string& Text) override;
    int TextWidth(const std::string& Text) override;
    int TextHeight(const std::string& Text) override;
    void NoteLine(std::int32_t from, std::int32_t to) override;
    void SetClipRect(int X1, int Y1, int X2, int Y2) override;
    void ResetClip() override;

protected:
    void StateChanged(vcl::TCanvasState which) override;

private:
    void FlushBox();
    vcl::TColor ColorOf(LitRole role) const;

    vcl::TCanvas& target_;
    Highlight highlight_;
    HighlightColors colors_;
    bool boxPending_ = false;
    int box_[4] = {0, 0, 0, 0};
    bool notePending_ = false;
    std::int32_t noteFrom_ = 0, noteTo_ = 0;
    int penX_ = 0, penY_ = 0;
};

// A whole press: the plain display when nothing is chosen, else the same
// layout through the highlight canvas.
void DrawHighlightedDisplay(vcl::TCanvas& canvas, int display, const DivisorLevels& levels, std::int32_t N, int W,
                            int H, vcl::TColor screenColor, const Highlight& highlight);

// "360 = 2³ · 3² · 5"; a prime as itself, 1 as "1".
std::string FactorText(std::int32_t value);
// The number of positive divisors of value.
int DivisorCount(std::int32_t value);
// What the window says of a divisor of N: its factors, its number of
// divisors and its cofactor, and gcd and lcm when it is one of two chosen.
std::string DivisorTip(std::int32_t N, std::int32_t value, const Highlight& highlight);

// True when value is one of the divisors the display of N draws.
bool IsDrawnDivisor(std::int32_t N, std::int32_t value);

}  // namespace hasse
