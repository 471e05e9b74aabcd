// SPDX-License-Identifier: MIT
#include "page/PageCanvas.h"

#include <utility>

#include "diagram/PictureMap.h"
#include "page/Points.h"

namespace hasse {
namespace {

std::string Hex(vcl::TColor color) { return "#" + vcl::ColorToHexString(color); }

// Points at 96 pixels per inch, in pixels: "26.667".
std::string FontPixels(int points) {
    const int thousandths = points * 4000 / 3 + (points * 4000 % 3 >= 2 ? 1 : 0);
    std::string text = std::to_string(thousandths / 1000);
    int rest = thousandths % 1000;
    if (rest == 0) return text;
    std::string digits = std::to_string(1000 + rest).substr(1);
    while (digits.back() == '0') digits.pop_back();
    return text + "." + digits;
}

}  // namespace

std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

PageCanvas::PageCanvas(vcl::TCanvas& measure, std::function<int(int)> ascent, int width, int height)
    : measure_(measure), ascent_(std::move(ascent)), width_(width), height_(height) {}

void PageCanvas::StateChanged(vcl::TCanvasState which) {
    if (which == vcl::TCanvasState::FontSize) measure_.Font.Size = Font.Size;
}

std::string PageCanvas::RectElement(int X1, int Y1, int X2, int Y2, bool outline, vcl::TColor brush,
                                    vcl::TBrushStyle style, vcl::TColor pen) const {
    const bool filled = style == vcl::bsSolid && vcl::Fills(brush);
    const std::string fillText = filled ? Hex(brush) : "none";
    if (outline && vcl::Fills(pen)) {
        // The outline covers the pixels X1 and X2 - 1, Y1 and Y2 - 1: a stroke
        // through their centres, whose outer half covers the rest of the fill.
        return "<rect x=\"" + Half(2 * X1 + 1) + "\" y=\"" + Half(2 * Y1 + 1) + "\" width=\"" +
               std::to_string(X2 - X1 - 1) + "\" height=\"" + std::to_string(Y2 - Y1 - 1) + "\" fill=\"" + fillText +
               "\" stroke=\"" + Hex(pen) + "\"/>";
    }
    return "<rect x=\"" + std::to_string(X1) + "\" y=\"" + std::to_string(Y1) + "\" width=\"" +
           std::to_string(X2 - X1) + "\" height=\"" + std::to_string(Y2 - Y1) + "\" fill=\"" + fillText + "\"/>";
}

void PageCanvas::CloseRun() {
    if (pathOpen_) body_ += "\"/>";
    if (runOpen_) body_ += "</g>";
    pathOpen_ = runOpen_ = false;
}

// A label's box, cell and text go into one group that the viewer lights.
void PageCanvas::NoteLabel(std::int32_t value) {
    CloseRun();
    body_ += "<g class=\"n\" data-v=\"" + std::to_string(value) + "\">";
    labels_.push_back(value);
    labelOpen_ = true;
    boxed_ = false;
}

void PageCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    CloseRun();
    if (labelOpen_) {
        boxed_ = true;
        boxBrush_ = Brush.Color;
        boxStyle_ = Brush.Style;
        body_ += RectElement(X1, Y1, X2, Y2, true, Brush.Color, Brush.Style, Pen.Color);
        return;
    }
    if (X1 > X2) std::swap(X1, X2);
    if (Y1 > Y2) std::swap(Y1, Y2);
    if (X2 - X1 < 1 || Y2 - Y1 < 1) return;
    body_ += RectElement(X1, Y1, X2, Y2, true, Brush.Color, Brush.Style, Pen.Color);
}

void PageCanvas::MoveTo(int X, int Y) {
    penX_ = X;
    penY_ = Y;
}

void PageCanvas::NoteLine(std::int32_t from, std::int32_t to) {
    notePending_ = true;
    noteFrom_ = from;
    noteTo_ = to;
}

void PageCanvas::LineTo(int X, int Y) {
    const std::int32_t from = notePending_ ? noteFrom_ : 0, to = notePending_ ? noteTo_ : 0;
    notePending_ = false;
    // As on the painter canvas: a line on a pixel edge lights the pixels to
    // its right or below it, so its stroke runs through their centres.
    const int dx = X == penX_ ? 1 : 0, dy = Y == penY_ ? 1 : 0;
    const std::string x1 = Half(2 * penX_ + dx), y1 = Half(2 * penY_ + dy), x2 = Half(2 * X + dx),
                      y2 = Half(2 * Y + dy);
    penX_ = X;
    penY_ = Y;
    if (!vcl::Fills(Pen.Color)) return;
    if (!runOpen_) {
        body_ += "<g class=\"r\">";
        runOpen_ = true;
        ++run_;
    }
    if (pathOpen_ && pathPen_ != Pen.Color) {
        body_ += "\"/>";
        pathOpen_ = false;
    }
    if (!pathOpen_) {
        body_ += "<path stroke=\"" + Hex(Pen.Color) + "\" d=\"";
        pathOpen_ = true;
        pathPen_ = Pen.Color;
    }
    body_ += "M" + x1 + " " + y1 + "L" + x2 + " " + y2;
    if (!lines_.empty()) lines_ += ',';
    lines_ += "[" + std::to_string(run_) + "," + x1 + "," + y1 + "," + x2 + "," + y2 + ",[";
    const std::vector<std::int32_t> chain = LineChain(from, to);
    for (std::size_t k = 0; k < chain.size(); ++k) lines_ += (k ? "," : "") + std::to_string(chain[k]);
    lines_ += "]]";
}

void PageCanvas::TextOut(int X, int Y, const std::string& Text) {
    const int w = TextWidth(Text), h = TextHeight(Text);
    CloseRun();
    const bool label = labelOpen_, boxed = labelOpen_ && boxed_;
    labelOpen_ = boxed_ = false;
    // The text cell: painted when the brush fills, and always there for a
    // label, so that the viewer has its area to light.
    const bool cellFills = Brush.Style == vcl::bsSolid && vcl::Fills(Brush.Color);
    // Inside a box filled with the same colour the cell would paint nothing new.
    const bool sameAsBox = boxed && boxStyle_ == vcl::bsSolid && boxBrush_ == Brush.Color;
    if ((cellFills && !sameAsBox) || (label && !boxed))
        body_ += RectElement(X, Y, X + w, Y + h, false, Brush.Color, Brush.Style, Pen.Color);
    // Centred on its cell at its measured width, on the painter's baseline.
    const int twice = 2 * X + w;
    body_ += "<text x=\"" + Half(twice) + "\" y=\"" + std::to_string(Y + ascent_(Font.Size)) + "\" font-size=\"" +
             FontPixels(Font.Size) + "\" textLength=\"" + std::to_string(w) + "\" lengthAdjust=\"spacingAndGlyphs\">" +
             XmlEscaped(Text) + "</text>";
    if (label) body_ += "</g>";
}

int PageCanvas::TextWidth(const std::string& Text) { return measure_.TextWidth(Text); }
int PageCanvas::TextHeight(const std::string& Text) { return measure_.TextHeight(Text); }

void PageCanvas::SetClipRect(int X1, int Y1, int X2, int Y2) {
    ResetClip();
    const std::string id = "hc" + std::to_string(clips_++);
    body_ += "<clipPath id=\"" + id + "\"><rect x=\"" + std::to_string(X1) + "\" y=\"" + std::to_string(Y1) +
             "\" width=\"" + std::to_string(X2 - X1) + "\" height=\"" + std::to_string(Y2 - Y1) +
             "\"/></clipPath><g clip-path=\"url(#" + id + ")\">";
    clipped_ = true;
}

void PageCanvas::ResetClip() {
    CloseRun();
    if (clipped_) body_ += "</g>";
    clipped_ = false;
}

std::string PageCanvas::Svg() {
    CloseRun();
    if (clipped_) body_ += "</g>";
    clipped_ = false;
    const std::string w = std::to_string(width_), h = std::to_string(height_);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"hasse-svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\">" + body_ + "</svg>";
}

std::string PageCanvas::LinesJson() const { return "[" + lines_ + "]"; }

}  // namespace hasse
