// SPDX-License-Identifier: MIT
#include "page/PageCanvas.h"

#include <algorithm>
#include <utility>

#include "diagram/PictureMap.h"
#include "page/Points.h"

namespace hasse {
namespace {

// The colour as an SVG paint value, "#" and vcl's hex text of it.
std::string Hex(vcl::TColor color) { return "#" + vcl::ColorToHexString(color); }

// Points at 96 pixels per inch, in pixels: "26.667".
std::string FontPixels(int points) {
    // Thousandths of a pixel, points × 96/72 × 1000, rounded: 20 points gives 80000 / 3 = 26666
    // remainder 2, rounded up to 26667. Remainder 1 rounds down.
    const int thousandths = points * 4000 / 3 + (points * 4000 % 3 >= 2 ? 1 : 0);
    std::string text = std::to_string(thousandths / 1000);
    int rest = thousandths % 1000;
    if (rest == 0) return text;
    // 1000 + rest pads the fraction to three digits: rest 50 gives "1050", then "050", and
    // trailing zeros are cut to "05".
    std::string digits = std::to_string(1000 + rest).substr(1);
    while (digits.back() == '0') digits.pop_back();
    return text + "." + digits;
}

// A JSON string of SVG markup; the layout travels compressed or through the
// module, never raw inside a page's script element.
std::string MarkupString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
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

// Keeps the measuring canvas at the font size being drawn, so TextWidth and TextHeight measure
// what TextOut writes.
void PageCanvas::StateChanged(vcl::TCanvasState which) {
    if (which == vcl::TCanvasState::FontSize) measure_.Font.Size = Font.Size;
}

std::string PageCanvas::RectElement(int X1, int Y1, int X2, int Y2, bool outline, vcl::TColor brush,
                                    vcl::TBrushStyle style, vcl::TColor pen) const {
    // Fills only with a solid style and a brush colour that vcl::Fills accepts; otherwise
    // fill="none".
    const bool filled = style == vcl::bsSolid && vcl::Fills(brush);
    const std::string fillText = filled ? Hex(brush) : "none";
    if (outline && vcl::Fills(pen)) {
        // The outline covers the pixels X1 and X2 - 1, Y1 and Y2 - 1: a stroke
        // through their centres, whose outer half covers the rest of the fill.
        return "<rect x=\"" + Half(2 * X1 + 1) + "\" y=\"" + Half(2 * Y1 + 1) + "\" width=\"" +
               std::to_string(X2 - X1 - 1) + "\" height=\"" + std::to_string(Y2 - Y1 - 1) + "\" fill=\"" + fillText +
               "\" stroke=\"" + Hex(pen) + "\"/>";
    }
    // Without an outline the rect covers whole pixels: X1=10, X2=20 gives x 10, width 10.
    return "<rect x=\"" + std::to_string(X1) + "\" y=\"" + std::to_string(Y1) + "\" width=\"" +
           std::to_string(X2 - X1) + "\" height=\"" + std::to_string(Y2 - Y1) + "\" fill=\"" + fillText + "\"/>";
}

// The path sits inside the run's group, so it must be closed first.
void PageCanvas::CloseRun() {
    if (pathOpen_) body_ += "\"/>";
    if (runOpen_) body_ += "</g>";
    pathOpen_ = runOpen_ = false;
}

// A label's box, cell and text go into one group that the viewer lights; the
// group closes at the label's text, its last operation.
void PageCanvas::BeginLabel(std::int32_t value, const std::optional<vcl::TRect>& /*box*/) {
    // Ends any run of lines so the label's group does not sit inside it; labelStart_ lets TextOut
    // copy the whole group, box and all, into its item.
    CloseRun();
    labelStart_ = body_.size();
    body_ += "<g class=\"n\" data-v=\"" + std::to_string(value) + "\">";
    labels_.push_back(value);
    labelOpen_ = true;
    boxed_ = false;
}

void PageCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    CloseRun();
    // A label's box is kept as its hit box, corners ordered with min and max, and becomes part of
    // the label's item rather than an item of its own.
    if (labelOpen_) {
        boxed_ = true;
        boxBrush_ = Brush.Color;
        boxStyle_ = Brush.Style;
        lx1_ = std::min(X1, X2);
        ly1_ = std::min(Y1, Y2);
        lx2_ = std::max(X1, X2);
        ly2_ = std::max(Y1, Y2);
        body_ += RectElement(X1, Y1, X2, Y2, true, Brush.Color, Brush.Style, Pen.Color);
        return;
    }
    // When vcl::NormalizeRect returns false, nothing is drawn or recorded.
    if (!vcl::NormalizeRect(X1, Y1, X2, Y2)) return;
    const std::size_t start = body_.size();
    body_ += RectElement(X1, Y1, X2, Y2, true, Brush.Color, Brush.Style, Pen.Color);
    AddItem(X1, Y1, X2, Y2, start);
}

void PageCanvas::Cover(int X1, int Y1, int X2, int Y2) {
    // The first shape sets the extent outright, so the starting zeros never widen it; later shapes
    // only widen it.
    if (!covered_) {
        ex1_ = X1;
        ey1_ = Y1;
        ex2_ = X2;
        ey2_ = Y2;
        covered_ = true;
        return;
    }
    ex1_ = std::min(ex1_, X1);
    ey1_ = std::min(ey1_, Y1);
    ex2_ = std::max(ex2_, X2);
    ey2_ = std::max(ey2_, Y2);
}

void PageCanvas::AddItem(int X1, int Y1, int X2, int Y2, std::size_t start) {
    Cover(X1, Y1, X2, Y2);
    // The item's markup is exactly what this call appended to body_ since `start`.
    if (!items_.empty()) items_ += ',';
    shape_ += 'o';
    items_ += "[2," + std::to_string(X1) + "," + std::to_string(Y1) + "," + std::to_string(X2) + "," +
              std::to_string(Y2) + "," + MarkupString(body_.substr(start)) + "]";
}

void PageCanvas::MoveTo(int X, int Y) {
    penX_ = X;
    penY_ = Y;
}

void PageCanvas::NoteLine(std::int32_t from, std::int32_t to) {
    // The note holds for the next LineTo only, which consumes it.
    notePending_ = true;
    noteFrom_ = from;
    noteTo_ = to;
}

void PageCanvas::LineTo(int X, int Y) {
    // Without a note, LineChain is asked for 0 and 0.
    const std::int32_t from = notePending_ ? noteFrom_ : 0, to = notePending_ ? noteTo_ : 0;
    notePending_ = false;
    // As on the painter canvas: a line on a pixel edge lights the pixels to
    // its right or below it, so its stroke runs through their centres.
    const int dx = X == penX_ ? 1 : 0, dy = Y == penY_ ? 1 : 0;
    // MoveTo(5,3) then LineTo(5,9) gives dx 1 and dy 0: M5.5 3L5.5 9.
    const std::string x1 = Half(2 * penX_ + dx), y1 = Half(2 * penY_ + dy), x2 = Half(2 * X + dx),
                      y2 = Half(2 * Y + dy);
    const int penX0 = penX_, penY0 = penY_;
    // The pen moves even when nothing is drawn, so the next line starts from here.
    penX_ = X;
    penY_ = Y;
    if (!vcl::Fills(Pen.Color)) return;
    // The first visible line after any other drawing opens a new group. run_ starts at -1, so the
    // first group is 0.
    if (!runOpen_) {
        body_ += "<g class=\"r\">";
        runOpen_ = true;
        ++run_;
    }
    // Lines of one colour share a path's d attribute; a change of colour starts a new path in the
    // same group.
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
    const std::vector<std::int32_t> chain = LineChain(from, to);
    std::string divisors;
    for (std::size_t k = 0; k < chain.size(); ++k) divisors += (k ? "," : "") + std::to_string(chain[k]);
    // The stroke's pixels: a pixel round its ends either way.
    Cover(std::min(penX0, X) - 1, std::min(penY0, Y) - 1, std::max(penX0, X) + 2, std::max(penY0, Y) + 2);
    if (!items_.empty()) items_ += ',';
    items_ += "[1," + std::to_string(run_) + ",\"" + Hex(Pen.Color) + "\"," + x1 + "," + y1 + "," + x2 + "," + y2 + ",";
    // Records where the divisor list starts, so LayoutJson can replace it with 0.
    chainAt_.push_back(items_.size());
    items_ += "[" + divisors + "]]";
    // Carries the run, colour and divisors but no coordinates, so two drawings with equal shapes
    // differ only in placement.
    shape_ += "l" + std::to_string(run_) + Hex(Pen.Color) + "[" + divisors + "]";
}

void PageCanvas::TextOut(int X, int Y, const std::string& Text) {
    const int w = TextWidth(Text), h = TextHeight(Text);
    CloseRun();
    // TextOut always ends the label, boxed or not.
    const bool label = labelOpen_, boxed = labelOpen_ && boxed_;
    labelOpen_ = boxed_ = false;
    // A label's markup starts at BeginLabel, so its item holds the box, the cell and the text.
    const std::size_t start = label ? labelStart_ : body_.size();
    if (!boxed) {
        // Without a box, the label's hit box is its text cell.
        lx1_ = X;
        ly1_ = Y;
        lx2_ = X + w;
        ly2_ = Y + h;
    }
    // The text cell: painted when the brush fills, and always there for a
    // label, so that the viewer has its area to light.
    const bool cellFills = Brush.Style == vcl::bsSolid && vcl::Fills(Brush.Color);
    // Inside a box filled with the same colour the cell would paint nothing new.
    const bool sameAsBox = boxed && boxStyle_ == vcl::bsSolid && boxBrush_ == Brush.Color;
    // An unboxed label whose brush does not fill still gets a cell, with fill="none".
    if ((cellFills && !sameAsBox) || (label && !boxed))
        body_ += RectElement(X, Y, X + w, Y + h, false, Brush.Color, Brush.Style, Pen.Color);
    // Centred on its cell at its measured width, on the painter's baseline.
    const int twice = 2 * X + w;
    body_ += "<text x=\"" + Half(twice) + "\" y=\"" + std::to_string(Y + ascent_(Font.Size)) + "\" font-size=\"" +
             FontPixels(Font.Size) + "\" textLength=\"" + std::to_string(w) + "\" lengthAdjust=\"spacingAndGlyphs\">" +
             XmlEscaped(Text) + "</text>";
    // Text outside a label becomes an item of kind 2.
    if (!label) {
        AddItem(X, Y, X + w, Y + h, start);
        return;
    }
    // Closes the group BeginLabel opened.
    body_ += "</g>";
    // What the label covers: its box, or its cell and text.
    const int x1 = std::min(lx1_, X), y1 = std::min(ly1_, Y), x2 = std::max(lx2_, X + w), y2 = std::max(ly2_, Y + h);
    Cover(x1, y1, x2, y2);
    shape_ += "n" + std::to_string(labels_.back());
    if (!items_.empty()) items_ += ',';
    items_ += "[0," + std::to_string(labels_.back()) + "," + std::to_string(lx1_) + "," + std::to_string(ly1_) + "," +
              std::to_string(lx2_) + "," + std::to_string(ly2_) + "," + MarkupString(body_.substr(start)) + "]";
}

int PageCanvas::TextWidth(const std::string& Text) { return measure_.TextWidth(Text); }
int PageCanvas::TextHeight(const std::string& Text) { return measure_.TextHeight(Text); }

void PageCanvas::SetClipRect(int X1, int Y1, int X2, int Y2) {
    // Any earlier clip group is closed first, so clips never nest; each one gets a new id hc0,
    // hc1, and so on.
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
    // Closes the open run and clip so the markup is whole; the canvas's state is left closed too.
    CloseRun();
    if (clipped_) body_ += "</g>";
    clipped_ = false;
    const std::string w = std::to_string(width_), h = std::to_string(height_);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"hasse-svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\">" + body_ + "</svg>";
}

std::string PageCanvas::LayoutJson(bool divisors) {
    CloseRun();
    const auto i = [](int v) { return std::to_string(v); };
    std::string items;
    if (divisors) {
        items = items_;
    } else {
        // Each divisor list holds only integers and commas, so the first ']' after its start is
        // its own: "[1,2,...,[3,4]]" becomes "[1,2,...,0]".
        std::size_t from = 0;
        for (const std::size_t at : chainAt_) {
            items.append(items_, from, at - from);
            items += '0';
            from = items_.find(']', at) + 1;
        }
        items.append(items_, from);
    }
    // If nothing was drawn, the extent stays [0,0,0,0].
    return "{\"w\":" + i(width_) + ",\"h\":" + i(height_) + ",\"extent\":[" + i(ex1_) + "," + i(ey1_) + "," + i(ex2_) +
           "," + i(ey2_) + "],\"items\":[" + items + "]}";
}

}  // namespace hasse
