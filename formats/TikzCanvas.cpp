// SPDX-License-Identifier: MIT
#include "formats/TikzCanvas.h"

#include <cctype>
#include <utility>

#include "page/Points.h"

namespace hasse {
namespace {

using vcl::bsSolid;
using vcl::clWindowText;
using vcl::ColorToHexString;
using vcl::ColorToRGB;
using vcl::Fills;
using vcl::TCanvasState;
using vcl::TColor;

// Backslashes TeX's special characters; tilde, caret and backslash become text commands instead,
// because a backslash before them would make an accent or a line break rather than the character.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '#':
            case '$':
            case '%':
            case '&':
            case '_':
            case '{':
            case '}':
                out += '\\';
                out += c;
                break;
            case '~': out += "\\textasciitilde{}"; break;
            case '^': out += "\\textasciicircum{}"; break;
            case '\\': out += "\\textbackslash{}"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

// `ascent` gives the baseline's depth below the top of a text cell for a font size; `height` is
// kept to turn the canvas's downward y into TikZ's upward y.
TikzCanvas::TikzCanvas(TCanvas& measure, std::function<int(int)> ascent, int width, int height)
    : measure_(measure), ascent_(std::move(ascent)), width_(width), height_(height) {}

void TikzCanvas::StateChanged(TCanvasState which) {
    if (which == TCanvasState::FontSize) measure_.Font.Size = Font.Size;
}

// Each colour is recorded under its hex name, keyed by its RGB value; emplace keeps the first
// entry, so a colour drawn many times gets one \definecolor in Picture().
std::string TikzCanvas::ColorName(TColor color) {
    const std::string hex = ColorToHexString(color);
    colors_.emplace(ColorToRGB(color), "hasse" + hex);
    return "hasse" + hex;
}

// Pixel y becomes TikZ y measured from the bottom: with a height of 100, y = 30 becomes 70 and the
// top edge becomes 100.
std::string TikzCanvas::Flip(int y) const { return std::to_string(height_ - y); }

// The corners are pixel edges, so the fill covers the whole pixels from X1 to X2 - 1 and from Y1
// to Y2 - 1; the flipped Y2 is the lower corner.
void TikzCanvas::Fill(int X1, int Y1, int X2, int Y2, TColor color) {
    body_ << "  \\fill[" << ColorName(color) << "] (" << X1 << ',' << Flip(Y2) << ") rectangle (" << X2 << ','
          << Flip(Y1) << ");\n";
}

void TikzCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    if (!vcl::NormalizeRect(X1, Y1, X2, Y2)) return;
    if (Brush.Style == bsSolid && Fills(Brush.Color)) Fill(X1, Y1, X2, Y2, Brush.Color);
    // The outline covers the pixels X1 and X2 - 1, Y1 and Y2 - 1: a stroke
    // through their centres.
    if (!Fills(Pen.Color)) return;
    // Each corner moves half a pixel inward to the outline pixels' centres: X1 = 10, Y1 = 5 at
    // height 100 gives (10.5, 94.5), the centre of pixel (10, 5).
    body_ << "  \\draw[" << ColorName(Pen.Color) << "] (" << Half(2 * X1 + 1) << ',' << Half(2 * (height_ - Y1) - 1)
          << ") rectangle (" << Half(2 * X2 - 1) << ',' << Half(2 * (height_ - Y2) + 1) << ");\n";
}

void TikzCanvas::MoveTo(int X, int Y) {
    penX_ = X;
    penY_ = Y;
}

void TikzCanvas::LineTo(int X, int Y) {
    // The painter canvas sets the pixels whose centres lie nearest the line
    // between the two points, and for a line on a pixel edge those to the
    // right of it or below it: there a stroke runs through their centres.
    const int dx = X == penX_ ? 1 : 0, dy = Y == penY_ ? 1 : 0;
    // A vertical line (dx = 1) moves to column centres, and a horizontal one (dy = 1) moves down
    // to row centres. A slanted line keeps its points as they stand.
    if (Fills(Pen.Color))
        body_ << "  \\draw[" << ColorName(Pen.Color) << "] (" << Half(2 * penX_ + dx) << ','
              << Half(2 * (height_ - penY_) - dy) << ") -- (" << Half(2 * X + dx) << ',' << Half(2 * (height_ - Y) - dy)
              << ");\n";
    // The pen moves even when nothing is drawn, so the next LineTo starts here.
    penX_ = X;
    penY_ = Y;
}

void TikzCanvas::TextOut(int X, int Y, const std::string& Text) {
    const int w = TextWidth(Text);
    const int h = TextHeight(Text);
    if (Brush.Style == bsSolid && Fills(Brush.Color)) Fill(X, Y, X + w, Y + h, Brush.Color);
    // The label style is written again only when the size changes; the nodes that follow use the
    // latest definition.
    if (Font.Size != labelFontSize_) {
        labelFontSize_ = Font.Size;
        const std::string size = std::to_string(Font.Size);
        body_ << "  \\tikzset{hasse label/.style={anchor=base, inner sep=0pt, text=" << ColorName(clWindowText)
              << ", font=\\sffamily\\fontsize{" << size << "bp}{" << size << "bp}\\selectfont}}\n";
    }
    // Centred on the cell, on the baseline the painter canvas writes on.
    body_ << "  \\node[hasse label] at (" << Half(2 * X + w) << ',' << Flip(Y + ascent_(Font.Size)) << ") {"
          << Escaped(Text) << "};\n";
}

// Any scope still open is closed first, so clip scopes never nest and each new clip replaces the
// last.
void TikzCanvas::SetClipRect(int X1, int Y1, int X2, int Y2) {
    ResetClip();
    body_ << "  \\begin{scope}\\clip (" << X1 << ',' << Flip(Y2) << ") rectangle (" << X2 << ',' << Flip(Y1) << ");\n";
    clipped_ = true;
}

void TikzCanvas::ResetClip() {
    if (clipped_) body_ << "  \\end{scope}\n";
    clipped_ = false;
}

int TikzCanvas::TextWidth(const std::string& Text) { return measure_.TextWidth(Text); }
int TikzCanvas::TextHeight(const std::string& Text) { return measure_.TextHeight(Text); }

// With x = y = 0.75bp, one unit is one pixel at 96 to the inch. The colours are defined ahead of
// the body that names them.
std::string TikzCanvas::Picture() const {
    std::ostringstream out;
    out << "\\begin{tikzpicture}[x=0.75bp, y=0.75bp, line width=0.75bp]\n";
    for (const auto& [rgb, name] : colors_) {
        std::string hex = ColorToHexString(rgb);
        for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out << "  \\definecolor{" << name << "}{HTML}{" << hex << "}\n";
    }
    out << "  \\useasboundingbox (0,0) rectangle (" << width_ << ',' << height_ << ");\n";
    out << body_.str();
    // A clip left open is closed only in the text returned; clipped_ stays as it is, so Picture
    // can be called again with the same result.
    if (clipped_) out << "  \\end{scope}\n";
    out << "\\end{tikzpicture}\n";
    return out.str();
}

// Document wraps Picture in a standalone article whose paper is the picture's size with no margin,
// empty page style, no indent and no topskip, so the picture fills the page.
std::string TikzCanvas::Document() const {
    std::ostringstream out;
    // 1 px = 0.75 bp exactly. geometry refuses a paper side of 1 pt or less,
    // so a side of one pixel gets 1 bp of paper; the picture keeps its size.
    const auto pt = [](int pixels) { return pixels > 1 ? Points(pixels) + "bp" : std::string("1bp"); };
    out << "% A Hasse diagram of divisors, 1 px = 0.75 bp (96 px to the inch). Compiles with pdflatex.\n"
        << "\\RequirePackage{fix-cm}\n"
        << "\\documentclass{article}\n"
        << "\\usepackage[paperwidth=" << pt(width_) << ", paperheight=" << pt(height_) << ", margin=0pt]{geometry}\n"
        << "\\usepackage{tikz}\n"
        << "\\pagestyle{empty}\n"
        << "\\setlength{\\parindent}{0pt}\n"
        << "\\setlength{\\topskip}{0pt}\n"
        << "\\begin{document}\n"
        << Picture() << "\\end{document}\n";
    return out.str();
}

}  // namespace hasse
