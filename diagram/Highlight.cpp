/*
 * Works out which labels and lines a chosen divisor, or a chosen pair, lights, and picks two
 * highlight colours against the screen colour. It draws the lit picture by passing the display's
 * drawing calls through HighlightCanvas, which forwards each call to its target. Between calls the
 * canvas keeps the pen position from MoveTo, the divisors noted for the next LineTo, and a
 * rectangle held back until the next call shows whether it boxes a lit label. It relies on
 * NoteLine coming before the line it describes, and on a label's Rectangle coming directly before
 * its TextOut. The factor and tip texts at the end are arithmetic on single values.
 */
#include "diagram/Highlight.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "diagram/Display.h"
#include "diagram/PictureMap.h"
#include "vcl/SysUtils.h"

namespace hasse {

// ---- roles ------------------------------------------------------------------

std::int32_t Gcd(std::int32_t a, std::int32_t b) {
    // Euclid's loop replaces (a, b) with (b, a mod b) until b is 0: Gcd(12, 18) runs (18, 12),
    // (12, 6), (6, 0) and returns 6.
    while (b != 0) {
        const std::int32_t r = a % b;
        a = b;
        b = r;
    }
    // A remainder keeps the sign of its dividend, so the result is made non-negative here; Gcd(0,
    // 0) is 0.
    return a < 0 ? -a : a;
}

std::int32_t Lcm(std::int32_t a, std::int32_t b) {
    // Dividing before multiplying keeps the product small, and it is formed in 64 bits: Lcm(4, 6)
    // = (4 / 2) · 6 = 12. The gcd is 0 only when both inputs are 0, and the result is then 0
    // instead of a division by zero.
    const std::int32_t g = Gcd(a, b);
    return g == 0 ? 0 : static_cast<std::int32_t>(static_cast<std::int64_t>(a / g) * b);
}

LitRole LabelRole(const Highlight& h, std::int32_t value) {
    // Values of 0 or less never light; this also keeps the remainders below from dividing by zero.
    if (!h.Active() || value <= 0) return LitRole::None;
    if (h.e <= 0) {
        // With one divisor d = 6: 6 is Both, 3 is a Divisor, 12 a Multiple, 4 None.
        if (value == h.d) return LitRole::Both;
        if (h.d % value == 0) return LitRole::Divisor;
        if (value % h.d == 0) return LitRole::Multiple;
        return LitRole::None;
    }
    const std::int32_t g = Gcd(h.d, h.e), l = Lcm(h.d, h.e);
    // With 4 and 6 the gcd 2 is a Divisor and the lcm 12 a Multiple; gcd and lcm coincide only
    // when d equals e, and that value is Both.
    if (value == g && value == l) return LitRole::Both;
    if (value == g) return LitRole::Divisor;
    if (value == l) return LitRole::Multiple;
    // d and e are Both only when neither is the gcd or lcm; with 2 and 6 they are caught above as
    // Divisor and Multiple.
    if (value == h.d || value == h.e) return LitRole::Both;
    return LitRole::None;
}

LitRole EdgeRole(const Highlight& h, std::int32_t upper, std::int32_t lower) {
    if (!h.Active() || upper <= 0 || lower <= 0) return LitRole::None;
    if (h.e <= 0) {
        if (h.d % upper == 0 && h.d % lower == 0) return LitRole::Divisor;
        if (upper % h.d == 0 && lower % h.d == 0) return LitRole::Multiple;
        return LitRole::None;
    }
    const std::int32_t g = Gcd(h.d, h.e), l = Lcm(h.d, h.e);
    // With two divisors only the interval from gcd to lcm lights, in the Divisor role: for 4 and
    // 6, 12–4 lights, 4–1 does not.
    if (lower % g == 0 && l % upper == 0) return LitRole::Divisor;
    return LitRole::None;
}

// ---- colours ------------------------------------------------------------------

namespace {

struct Lab {
    double L, a, b;
};

// The sRGB transfer: an 8-bit channel to linear light, linear near black and a 2.4 power above.
double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Red is read from bits 16 to 23 of RgbHex, green from 8 to 15, blue from 0 to 7; linear channels
// go to XYZ over the D65 white, then to L*a*b*.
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
    // Lightness 10 apart alone gives 20, while a 10 apart alone gives only 5.
    const double dL = 2 * (p.L - q.L), da = (p.a - q.a) / 2, db = (p.b - q.b) / 2;
    return std::sqrt(dL * dL + da * da + db * db);
}

HighlightColors HighlightColorsFor(vcl::TColor screenColor) {
    // best picks the candidate whose nearest rival among the screen colour, the line blue and,
    // with haveAvoid, the avoided colour is farthest away.
    auto best = [screenColor](vcl::TColor avoid, bool haveAvoid) {
        vcl::TColor chosen = kCandidates[0];
        double bestScore = -1;
        for (vcl::TColor c : kCandidates) {
            if (haveAvoid && c == avoid) continue;
            double score = std::min(ColorDistance(c, screenColor), ColorDistance(c, vcl::clBlue));
            if (haveAvoid) score = std::min(score, ColorDistance(c, avoid));
            // Strict greater-than keeps the earlier candidate on a tie; the -1 start lets the
            // first candidate win its comparison.
            if (score > bestScore) bestScore = score, chosen = c;
        }
        return chosen;
    };
    // The multiples' colour is chosen after the divisors' colour, skipping it and keeping apart
    // from it; the first argument here is ignored.
    const vcl::TColor divisors = best(0, false);
    return {divisors, best(divisors, true)};
}

// ---- the highlight canvas -------------------------------------------------------

HighlightCanvas::HighlightCanvas(vcl::TCanvas& target, const Highlight& highlight, HighlightColors colors)
    : target_(target), highlight_(highlight), colors_(colors) {
    // The wrapper starts from the target's settings, so its own properties report what the target
    // draws with.
    Brush.Color = target.Brush.Color;
    Brush.Style = target.Brush.Style;
    Pen.Color = target.Pen.Color;
    Font.Size = target.Font.Size;
}

// A box still held back when drawing ends is drawn here.
HighlightCanvas::~HighlightCanvas() { FlushBox(); }

vcl::TColor HighlightCanvas::ColorOf(LitRole role) const {
    // Both maps to the divisors' colour; Both labels are instead split between the two colours in
    // TextOut.
    return role == LitRole::Multiple ? colors_.multiples : colors_.divisors;
}

void HighlightCanvas::StateChanged(vcl::TCanvasState which) {
    // Flushing first draws a held-back box with the settings in force when it was asked for; then
    // the one changed setting is copied to the target.
    FlushBox();
    switch (which) {
        case vcl::TCanvasState::BrushColor: target_.Brush.Color = Brush.Color; break;
        case vcl::TCanvasState::BrushStyle: target_.Brush.Style = Brush.Style; break;
        case vcl::TCanvasState::PenColor: target_.Pen.Color = Pen.Color; break;
        case vcl::TCanvasState::FontSize: target_.Font.Size = Font.Size; break;
    }
}

// A rectangle is held back until the next operation shows whether it is a
// label's box, whose fill then takes the label's colour.
void HighlightCanvas::FlushBox() {
    if (!boxPending_) return;
    boxPending_ = false;
    target_.Rectangle(box_[0], box_[1], box_[2], box_[3]);
}

void HighlightCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    // Only the rectangle directly before a label's text can be its box, so an earlier held-back
    // one is drawn now.
    FlushBox();
    boxPending_ = true;
    box_[0] = X1, box_[1] = Y1, box_[2] = X2, box_[3] = Y2;
}

void HighlightCanvas::MoveTo(int X, int Y) {
    FlushBox();
    // The start is kept because LineTo needs both ends to place the lit parts.
    penX_ = X, penY_ = Y;
    target_.MoveTo(X, Y);
}

void HighlightCanvas::NoteLine(std::int32_t from, std::int32_t to) {
    FlushBox();
    // The note covers only the next LineTo, which clears it.
    notePending_ = true;
    noteFrom_ = from, noteTo_ = to;
    target_.NoteLine(from, to);
}

void HighlightCanvas::LineTo(int X, int Y) {
    FlushBox();
    const int x1 = penX_, y1 = penY_;
    penX_ = X, penY_ = Y;
    std::vector<std::int32_t> chain;
    // Without a note, parts is -1 and the line is drawn plain. Otherwise each neighbouring pair in
    // the chain is one part with its own role.
    if (notePending_) chain = LineChain(noteFrom_, noteTo_);
    notePending_ = false;
    const int parts = static_cast<int>(chain.size()) - 1;
    std::vector<LitRole> roles;
    // allSame starts true only when there is at least one part.
    bool anyLit = false, allSame = parts > 0;
    for (int k = 0; k < parts; ++k) {
        roles.push_back(EdgeRole(highlight_, chain[k], chain[k + 1]));
        anyLit = anyLit || roles.back() != LitRole::None;
        allSame = allSame && roles.back() == roles.front();
    }
    const vcl::TColor pen = Pen.Color;
    // One shared lit role: the line is drawn once in that colour, and the pen is restored.
    if (anyLit && allSame) {
        target_.Pen.Color = ColorOf(roles.front());
        target_.LineTo(X, Y);
        target_.Pen.Color = pen;
        return;
    }
    target_.LineTo(X, Y);
    if (!anyLit) return;
    // The divisors lie evenly along the line; a lit run from divisor a to b is
    // the same line again, clipped to the box between their points.
    auto at = [&](int k, bool yAxis) {
        // at(k) is the rounded point k/parts along: for (0, 0) to (90, 30) with 3 parts, at(1) is
        // (30, 10) and at(2) is (60, 20).
        const long double from = yAxis ? y1 : x1, to = yAxis ? Y : X;
        return static_cast<int>(std::lround(from + (to - from) * k / parts));
    };
    for (int a = 0; a < parts;) {
        if (roles[a] == LitRole::None) {
            ++a;
            continue;
        }
        // b walks to the first part with a different role, so each run of one role becomes a
        // single clipped redraw.
        int b = a;
        while (b < parts && roles[b] == roles[a]) ++b;
        const int xa = at(a, false), xb = at(b, false), ya = at(a, true), yb = at(b, true);
        // For the run from part 1 to 2 above the clip is (30, 10)-(61, 21); the +1 keeps a
        // vertical or horizontal run from a clip with no width or height.
        target_.SetClipRect(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb) + 1, std::max(ya, yb) + 1);
        target_.Pen.Color = ColorOf(roles[a]);
        // The whole line is redrawn from its start under the clip, so the lit run follows the
        // plain line's path and the target's pen ends at (X, Y).
        target_.MoveTo(x1, y1);
        target_.LineTo(X, Y);
        target_.Pen.Color = pen;
        target_.ResetClip();
        a = b;
    }
}

void HighlightCanvas::TextOut(int X, int Y, const std::string& Text) {
    std::int32_t value = 0;
    const char* end = Text.data() + Text.size();
    const auto [ptr, ec] = std::from_chars(Text.data(), end, value);
    // Only a text that is wholly a decimal number can light: "12" gives 12, while "12a" stops
    // early and draws plainly.
    const LitRole role = ec == std::errc() && ptr == end ? LabelRole(highlight_, value) : LitRole::None;
    if (role == LitRole::None) {
        FlushBox();
        target_.TextOut(X, Y, Text);
        return;
    }
    // A held-back box belongs to this lit label and is taken over here, to be redrawn in the
    // label's colours.
    const bool boxed = boxPending_;
    boxPending_ = false;
    const vcl::TColor brush = Brush.Color, pen = Pen.Color;
    const vcl::TBrushStyle style = Brush.Style;
    // The area that shows the label's colour: its box, or its text cell.
    int x1 = X, y1 = Y, x2 = X + target_.TextWidth(Text), y2 = Y + target_.TextHeight(Text);
    // Without a box the colour covers the text's own cell, measured on the target.
    if (boxed) x1 = box_[0], y1 = box_[1], x2 = box_[2], y2 = box_[3];
    if (role != LitRole::Both) {
        target_.Brush.Color = ColorOf(role);
        if (boxed) target_.Rectangle(x1, y1, x2, y2);
        target_.TextOut(X, Y, Text);
    } else {
        // Both: the divisors' colour on the left half, the multiples' on the right.
        const int mid = x1 + (x2 - x1) / 2;
        // For a box from x = 10 to 50, mid is 30.
        target_.Brush.Style = vcl::bsSolid;
        target_.Brush.Color = colors_.divisors;
        if (boxed) {
            target_.Rectangle(x1, y1, x2, y2);
            // The whole box is filled under the current pen, then the right half is pulled in by
            // one on top, right and bottom so the outline stays visible.
            ++y1, --x2, --y2;  // keep the box's outline
        } else {
            // A pen of the fill colour leaves no outline on the unboxed left half.
            target_.Pen.Color = colors_.divisors;
            target_.Rectangle(x1, y1, mid, y2);
        }
        target_.Pen.Color = colors_.multiples;
        target_.Brush.Color = colors_.multiples;
        target_.Rectangle(mid, y1, x2, y2);
        // A clear brush lets both halves show behind the text.
        target_.Brush.Style = vcl::bsClear;
        target_.TextOut(X, Y, Text);
        target_.Brush.Style = style;
        target_.Pen.Color = pen;
    }
    target_.Brush.Color = brush;
}

// Measuring does not flush, so a box held before a label's text stays pending while the text is
// measured.
int HighlightCanvas::TextWidth(const std::string& Text) { return target_.TextWidth(Text); }
int HighlightCanvas::TextHeight(const std::string& Text) { return target_.TextHeight(Text); }

void HighlightCanvas::SetClipRect(int X1, int Y1, int X2, int Y2) {
    // A held-back box is drawn under the clip in force when it was requested.
    FlushBox();
    target_.SetClipRect(X1, Y1, X2, Y2);
}

void HighlightCanvas::ResetClip() {
    FlushBox();
    target_.ResetClip();
}

void DrawHighlightedDisplay(vcl::TCanvas& canvas, int display, const DivisorLevels& levels, std::int32_t N, int W,
                            int H, vcl::TColor screenColor, const Highlight& highlight) {
    // With nothing chosen there is no wrapper and no colour choice.
    if (!highlight.Active()) {
        DrawDisplay(canvas, display, levels, N, W, H, screenColor);
        return;
    }
    // The wrapper's destructor flushes any last held-back box when this call ends.
    HighlightCanvas lit(canvas, highlight, HighlightColorsFor(screenColor));
    DrawDisplay(lit, display, levels, N, W, H, screenColor);
}

// ---- texts --------------------------------------------------------------------

namespace {

struct Factor {
    std::int32_t prime;
    int exponent;
};

std::vector<Factor> Factorize(std::int32_t value) {
    std::vector<Factor> factors;
    // p <= value / p tests p² <= value without forming p². For 360: p = 2 takes out 2³ leaving 45,
    // p = 3 takes out 3² leaving 5, and p = 4 stops the loop.
    for (std::int32_t p = 2; p <= value / p; ++p) {
        if (value % p != 0) continue;
        int e = 0;
        while (value % p == 0) value /= p, ++e;
        factors.push_back({p, e});
    }
    // A leftover above 1 is prime, like the 5 above; values of 1 or less give an empty list.
    if (value > 1) factors.push_back({value, 1});
    return factors;
}

std::string Superscript(int n) {
    static const char* const digits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string text;
    // Each decimal digit becomes its superscript character: 12 becomes ¹².
    for (char c : std::to_string(n)) text += digits[c - '0'];
    return text;
}

}  // namespace

std::string FactorText(std::int32_t value) {
    if (value <= 1) return vcl::IntToStr(value);
    const std::vector<Factor> factors = Factorize(value);
    // Primes, 0, 1 and negatives show as the bare number; 360 shows as "360 = 2³ · 3² · 5".
    if (factors.size() == 1 && factors[0].exponent == 1) return vcl::IntToStr(value);
    std::string text = vcl::IntToStr(value) + " =";
    for (std::size_t i = 0; i < factors.size(); ++i) {
        text += i == 0 ? " " : " · ";
        text += vcl::IntToStr(factors[i].prime);
        if (factors[i].exponent > 1) text += Superscript(factors[i].exponent);
    }
    return text;
}

int DivisorCount(std::int32_t value) {
    if (value < 1) return 0;
    int count = 1;
    // The product of exponent + 1 over the factors: 360 has 4 · 3 · 2 = 24 divisors, and 1 has 1.
    for (const Factor& f : Factorize(value)) count *= f.exponent + 1;
    return count;
}

std::string DivisorTip(std::int32_t N, std::int32_t value, const Highlight& highlight) {
    const int count = DivisorCount(value);
    std::string tip = FactorText(value) + "\n" + std::to_string(count) + (count == 1 ? " divisor" : " divisors");
    // For N = 360 and value 12 this adds "cofactor 360 / 12 = 30".
    if (N >= 1 && value >= 1 && N % value == 0)
        tip += "\ncofactor " + vcl::IntToStr(N) + " / " + vcl::IntToStr(value) + " = " + vcl::IntToStr(N / value);
    // Shown only with two chosen divisors, on the tip of either one.
    if (highlight.Active() && highlight.e > 0 && (value == highlight.d || value == highlight.e)) {
        const std::string pair = vcl::IntToStr(highlight.d) + ", " + vcl::IntToStr(highlight.e);
        tip += "\ngcd(" + pair + ") = " + vcl::IntToStr(Gcd(highlight.d, highlight.e)) + ", lcm(" + pair +
               ") = " + vcl::IntToStr(Lcm(highlight.d, highlight.e));
    }
    return tip;
}

bool IsDrawnDivisor(std::int32_t N, std::int32_t value) {
    // An N of 1 or less draws only 1.
    if (N <= 1) return value == 1;
    return value >= 1 && N % value == 0;
}

}  // namespace hasse
