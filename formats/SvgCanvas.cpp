// SPDX-License-Identifier: MIT
#include "formats/SvgCanvas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <utility>

#include "page/PageCanvas.h"

namespace hasse {
namespace {

using vcl::bsSolid;
using vcl::clNone;
using vcl::Fills;
using vcl::TColor;

// Faces whose digits are nearly as wide as Tahoma's, nearest first, for
// viewers that lack it: each label then still fits its box.
constexpr const char* kFaces = "'Tahoma', Arial, 'Liberation Sans', Helvetica, 'DejaVu Sans Condensed', sans-serif";

// How far the centres of the pixels the painter canvas lights for a line
// lie, on average, off the line along its minor axis, for a line `major`
// pixels long (> 0) that moves `minor` (|minor| <= major) on the way. Where
// the line enters each column or row (going up or left) or crosses its
// middle, the minor coordinate's fractions repeat with the period q of
// minor / major in lowest terms, so their mean is known exactly.
double MinorShift(int major, int minor) {
    const int q = major / std::gcd(std::abs(minor), major), a = std::abs(minor) / (major / q);
    const double slope = double(minor) / major;
    if (minor < 0) return 0.5 / q - slope / 2;
    return a % 2 ? 0 : 0.5 / q;
}

}  // namespace

SvgCanvas::SvgCanvas(vcl::TCanvas& measure, Face face, int width, int height, const std::string& viewBox,
                     const std::string& title, qsizetype reserve)
    : measure_(measure), face_(std::move(face)) {
    out_.reserve(std::max<qsizetype>(reserve, 1024));
    // What every label shares is said once, here: its face, with faces to
    // fall back on (a style sheet's rule outranks the attribute, which
    // viewers that take one face alone read), and that it is centred on its
    // x. The rule names this picture alone, so that a page holding it keeps
    // its own text as it was.
    out_ +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "class=\"hasse-picture\" width=\"";
    Int(width);
    out_ += "\" height=\"";
    Int(height);
    out_ += "\" viewBox=\"";
    out_ += viewBox;
    out_ += "\" font-family=\"Tahoma\" text-anchor=\"middle\">\n<title>";
    Append(XmlEscaped(title));
    out_ += "</title>\n<style>svg.hasse-picture { font-family: ";
    out_ += kFaces;
    out_ += "; }</style>\n";
}

void SvgCanvas::StateChanged(vcl::TCanvasState which) {
    if (which == vcl::TCanvasState::FontSize) measure_.Font.Size = Font.Size;
}

void SvgCanvas::Int(int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, end - digits);
}

void SvgCanvas::HalfOf(int twice) {
    // Half pixels are the finest positions drawn: "12", "12.5", "-0.5".
    if (twice < 0) {
        out_ += '-';
        twice = -twice;
    }
    Int(twice / 2);
    if (twice % 2) out_ += ".5";
}

void SvgCanvas::Decimal(double value) {
    // Hundredths of a pixel, trailing zeros left out: "12", "12.5", "-0.25".
    char digits[32];
    char* end =
        std::to_chars(digits, digits + sizeof digits, std::round(value * 100) / 100, std::chars_format::fixed, 2).ptr;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    if (end - digits == 2 && digits[0] == '-' && digits[1] == '0') {
        digits[0] = '0';
        --end;
    }
    out_.append(digits, end - digits);
}

void SvgCanvas::Color(TColor color) {
    if (!Fills(color)) {
        out_ += "none";
        return;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    const std::uint32_t rgb = vcl::RgbHex(color);
    char text[7] = {'#'};
    for (int k = 0; k < 6; ++k) text[k + 1] = kHex[rgb >> (20 - 4 * k) & 0xF];
    out_.append(text, 7);
}

void SvgCanvas::ClosePath() {
    if (path_ != Open::None) out_ += "\"/>\n";
    path_ = Open::None;
}

void SvgCanvas::CloseGroup() {
    ClosePath();
    if (groupOpen_) out_ += "</g>\n";
    groupOpen_ = false;
}

void SvgCanvas::Group(int fontPixels) {
    if (groupOpen_ && (fontPixels == 0 || fontPixels == groupFont_)) return;
    CloseGroup();
    // The fill the shapes that follow mostly take is the brush's.
    groupFill_ = Brush.Style == bsSolid && Fills(Brush.Color) ? TColor(Brush.Color) : clNone;
    groupFont_ = fontPixels != 0 ? fontPixels : face_.pixels(Font.Size);
    out_ += "<g fill=\"";
    Color(groupFill_);
    out_ += "\" font-size=\"";
    Int(groupFont_);
    out_ += "\">\n";
    groupOpen_ = true;
}

void SvgCanvas::Path(TColor color, bool stroke) {
    Group(0);
    const Open kind = stroke ? Open::Stroke : Open::Fill;
    if (path_ == kind && pathColor_ == color) return;
    ClosePath();
    out_ += "<path ";
    if (stroke) {
        out_ += "fill=\"none\" stroke=\"";
        Color(color);
        out_ += "\" ";
    } else if (color != groupFill_) {
        out_ += "fill=\"";
        Color(color);
        out_ += "\" ";
    }
    out_ += "d=\"";
    path_ = kind;
    pathColor_ = color;
}

void SvgCanvas::Box(int X1, int Y1, int X2, int Y2) {
    out_ += 'M';
    Int(X1);
    out_ += ' ';
    Int(Y1);
    out_ += 'h';
    Int(X2 - X1);
    out_ += 'v';
    Int(Y2 - Y1);
    out_ += 'h';
    Int(X1 - X2);
    out_ += 'z';
}

void SvgCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    afterBox_ = false;
    if (!vcl::NormalizeRect(X1, Y1, X2, Y2)) return;
    const bool filled = Brush.Style == bsSolid && Fills(Brush.Color), outlined = Fills(Pen.Color);
    // The outline covers the pixels X1 and X2 - 1, Y1 and Y2 - 1: all of a
    // rectangle two pixels across or less.
    if (outlined && (X2 - X1 <= 2 || Y2 - Y1 <= 2)) {
        Path(Pen.Color, false);
        Box(X1, Y1, X2, Y2);
        return;
    }
    const int in = outlined ? 1 : 0;
    if (filled) {
        Path(Brush.Color, false);
        Box(X1 + in, Y1 + in, X2 - in, Y2 - in);
    }
    if (!outlined) return;
    // The ring: the rectangle, less its inside, drawn the other way round.
    Path(Pen.Color, false);
    Box(X1, Y1, X2, Y2);
    out_ += "m1 1v";
    Int(Y2 - Y1 - 2);
    out_ += 'h';
    Int(X2 - X1 - 2);
    out_ += 'v';
    Int(Y1 - Y2 + 2);
    out_ += 'z';
    if (filled) {
        afterBox_ = true;
        boxFill_ = Brush.Color;
        boxInside_ = {X1 + 1, Y1 + 1, X2 - 1, Y2 - 1};
    }
}

void SvgCanvas::MoveTo(int X, int Y) {
    penX_ = X;
    penY_ = Y;
}

void SvgCanvas::LineTo(int X, int Y) {
    afterBox_ = false;
    const int x1 = penX_, y1 = penY_;
    penX_ = X;
    penY_ = Y;
    if (!Fills(Pen.Color)) return;
    // The painter canvas lights one pixel a row (a steep line) or a column,
    // from the upper or left end, the other end left out: the one that holds
    // the line between the two points in the middle of the row or column, or
    // where it enters it when the line runs up or left. The stroke runs
    // through those pixels' centres on average, which lie off that line by
    // an amount its slope gives; along a row or column it covers exactly those
    // pixels.
    double ax, ay, bx, by;
    if (y1 == Y) {
        ax = std::min(x1, X);
        bx = x1 == X ? ax + 1 : std::max(x1, X);
        ay = by = y1 + 0.5;
    } else if (x1 == X) {
        ax = bx = x1 + 0.5;
        ay = std::min(y1, Y);
        by = std::max(y1, Y);
    } else {
        const bool steep = std::abs(X - x1) < std::abs(Y - y1);
        // Along the major axis from its lower end: u to U, the minor v to V.
        int u = steep ? y1 : x1, v = steep ? x1 : y1, U = steep ? Y : X, V = steep ? X : Y;
        if (u > U) {
            std::swap(u, U);
            std::swap(v, V);
        }
        const double shift = MinorShift(U - u, V - v);
        ax = steep ? v + shift : u;
        ay = steep ? u : v + shift;
        bx = steep ? V + shift : U;
        by = steep ? U : V + shift;
    }
    if (clipped_) {
        // Cut to the clip as well, for viewers that do not clip (Qt's): the
        // part inside it, which the clip path then trims to its pixels.
        double from = 0, to = 1;
        const double dx = bx - ax, dy = by - ay;
        const auto keep = [&](double p, double q) {  // where p t <= q
            if (p == 0) return q >= 0;
            if (p < 0) from = std::max(from, q / p);
            else to = std::min(to, q / p);
            return from <= to;
        };
        if (!(keep(-dx, ax - clip_.Left) && keep(dx, clip_.Right - ax) && keep(-dy, ay - clip_.Top) &&
              keep(dy, clip_.Bottom - ay)))
            return;
        bx = ax + to * dx;
        by = ay + to * dy;
        ax += from * dx;
        ay += from * dy;
    }
    Path(Pen.Color, true);
    out_ += 'M';
    Decimal(ax);
    out_ += ' ';
    Decimal(ay);
    out_ += 'L';
    Decimal(bx);
    out_ += ' ';
    Decimal(by);
}

void SvgCanvas::TextOut(int X, int Y, const std::string& Text) {
    const int w = TextWidth(Text), h = TextHeight(Text);
    const bool filled = Brush.Style == bsSolid && Fills(Brush.Color);
    // Inside a box just filled in the same colour, the cell would paint nothing new.
    const bool inBox = afterBox_ && boxFill_ == Brush.Color && X >= boxInside_.Left && Y >= boxInside_.Top &&
                       X + w <= boxInside_.Right && Y + h <= boxInside_.Bottom;
    afterBox_ = false;
    if (filled && !inBox && w > 0 && h > 0) {
        Path(Brush.Color, false);
        Box(X, Y, X + w, Y + h);
    }
    if (Text.empty()) return;
    Group(face_.pixels(Font.Size));
    ClosePath();
    // Centred on its cell at its measured width, on the painter's baseline;
    // in the text's colour where the group's fill is another.
    out_ += "<text ";
    if (!Fills(groupFill_) || vcl::RgbHex(groupFill_) != vcl::RgbHex(vcl::clWindowText)) {
        out_ += "fill=\"";
        Color(vcl::clWindowText);
        out_ += "\" ";
    }
    out_ += "x=\"";
    HalfOf(2 * X + w);
    out_ += "\" y=\"";
    Int(Y + face_.ascent(Font.Size));
    out_ += "\" textLength=\"";
    Int(w);
    out_ += "\" lengthAdjust=\"spacingAndGlyphs\">";
    Append(XmlEscaped(Text));
    out_ += "</text>\n";
}

int SvgCanvas::TextWidth(const std::string& Text) { return measure_.TextWidth(Text); }
int SvgCanvas::TextHeight(const std::string& Text) { return measure_.TextHeight(Text); }

void SvgCanvas::SetClipRect(int X1, int Y1, int X2, int Y2) {
    ResetClip();
    // An empty clip stays empty: nothing shows until the next one.
    vcl::NormalizeRect(X1, Y1, X2, Y2);
    clip_ = {X1, Y1, X2, Y2};
    // In the definitions, which every viewer leaves undrawn (Qt's draws a
    // clip path's rectangle where it stands).
    out_ += "<defs><clipPath id=\"c";
    Int(clips_);
    out_ += "\"><rect x=\"";
    Int(X1);
    out_ += "\" y=\"";
    Int(Y1);
    out_ += "\" width=\"";
    Int(X2 - X1);
    out_ += "\" height=\"";
    Int(Y2 - Y1);
    out_ += "\"/></clipPath></defs>\n<g clip-path=\"url(#c";
    Int(clips_++);
    out_ += ")\">\n";
    clipped_ = true;
}

void SvgCanvas::ResetClip() {
    afterBox_ = false;
    CloseGroup();
    if (clipped_) out_ += "</g>\n";
    clipped_ = false;
}

QByteArray SvgCanvas::Finish() {
    if (!finished_) {
        ResetClip();
        out_ += "</svg>\n";
        finished_ = true;
    }
    return std::move(out_);
}

}  // namespace hasse
