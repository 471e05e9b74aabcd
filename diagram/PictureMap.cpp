// SPDX-License-Identifier: MIT
#include "diagram/PictureMap.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "diagram/Display.h"
#include "lattice/Arithmetic.h"

namespace hasse {

bool MapLabel::Holds(int px, int py) const {
    // Both tests are half-open: a cell at x = 5 with w = 10 holds px from 5 to 14, so two labels
    // that touch never both hold a point.
    if (boxed) return px >= bx1 && px < bx2 && py >= by1 && py < by2;
    return px >= x && px < x + w && py >= y && py < y + h;
}

std::vector<std::int32_t> LineChain(std::int32_t from, std::int32_t to) {
    if (from == to) return {from};
    // This rejects any pair where to is not a positive proper divisor of from, for example (12, 5)
    // or (4, 8).
    if (to <= 0 || from <= to || from % to != 0) return {};
    // A line spans a power of one prime: the smallest prime of the ratio.
    const std::int32_t p = Factorize(from / to).prime[0];
    std::vector<std::int32_t> chain{from};
    for (std::int32_t v = from; v != to; v /= p) {
        // This stops chains whose ratio mixes primes: from 30 to 5 gives p = 2, then 15 % 2 != 0,
        // so the result is empty.
        if (v % p != 0 || v / p < to) return {};
        chain.push_back(v / p);
    }
    return chain;
}

std::vector<MapEdge> PictureMap::Edges() const {
    std::vector<MapEdge> edges;
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        // An unnoted line has from = to = 0, so LineChain gives {0} and the line adds no edge; the
        // edge keeps i as its index into Lines().
        const std::vector<std::int32_t> chain = LineChain(lines_[i].from, lines_[i].to);
        for (std::size_t k = 1; k < chain.size(); ++k) edges.push_back({chain[k - 1], chain[k], i});
    }
    return edges;
}

const MapLabel* PictureMap::LabelAt(int x, int y) const {
    // Scanning from the back finds the last label drawn, which is the one painted over any earlier
    // label at that point.
    for (auto it = labels_.rbegin(); it != labels_.rend(); ++it)
        if (it->Holds(x, y)) return &*it;
    return nullptr;
}

const MapLabel* PictureMap::LabelOf(std::int32_t value) const {
    const auto it = byValue_.find(value);
    // byValue_ holds an index into labels_, overwritten by every later label of the same value.
    return it == byValue_.end() ? nullptr : &labels_[it->second];
}

void PictureMap::Reach(int x1, int y1, int x2, int y2) {
    // Degenerate rectangles are ignored, so they can never stretch the extent.
    if (x1 >= x2 || y1 >= y2) return;
    // The first reach sets the extent outright; taking a min with the default {0,0,0,0} would
    // wrongly pull in the origin.
    if (extent_.Empty()) {
        extent_ = {x1, y1, x2, y2};
        return;
    }
    extent_ = {std::min(extent_.x1, x1), std::min(extent_.y1, y1), std::max(extent_.x2, x2), std::max(extent_.y2, y2)};
}

MapCanvas::MapCanvas(vcl::TTextMeasure width, vcl::TTextMeasure height)
    : TForwardingCanvas(std::make_unique<vcl::TMeasureCanvas>(std::move(width), std::move(height))) {}

MapCanvas::MapCanvas(vcl::TCanvas& target) : TForwardingCanvas(target) {}

void MapCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    TForwardingCanvas::Rectangle(X1, Y1, X2, Y2);
    // The forwarded call keeps the arguments as given; only the map sees them reordered so that x1
    // <= x2 and y1 <= y2.
    vcl::NormalizeRect(X1, Y1, X2, Y2);
    map_.Reach(X1, Y1, X2, Y2);
}

void MapCanvas::TextOut(int X, int Y, const std::string& Text) {
    // The text is measured with the font in force before the call is passed on, which gives the
    // same cell the text occupies when drawn.
    const int w = TextWidth(Text), h = TextHeight(Text);
    // Only text drawn between BeginLabel and EndLabel becomes a label; any other text still widens
    // the extent.
    if (InLabel()) {
        const std::optional<vcl::TRect>& box = LabelBox();
        MapLabel label{LabelValue(), X, Y, w, h, box.has_value(), 0, 0, 0, 0};
        if (box) {
            label.bx1 = box->Left;
            label.by1 = box->Top;
            label.bx2 = box->Right;
            label.by2 = box->Bottom;
        }
        // The index is taken before push_back, so it is the position of the new label.
        map_.byValue_[label.value] = static_cast<int>(map_.labels_.size());
        map_.labels_.push_back(label);
    }
    map_.Reach(X, Y, X + w, Y + h);
    TForwardingCanvas::TextOut(X, Y, Text);
}

void MapCanvas::LineTo(int X, int Y) {
    // The start is read from the pen before LineTo is forwarded, because forwarding moves the pen
    // to (X, Y).
    MapLine line{PenX(), PenY(), X, Y, 0, 0};
    if (LineNoted()) {
        line.from = NotedFrom();
        line.to = NotedTo();
    }
    map_.lines_.push_back(line);
    // The +1 keeps both end points inside the half-open extent: a line from (3,7) to (10,2)
    // reaches {3,2,11,8}.
    map_.Reach(std::min(line.x1, X), std::min(line.y1, Y), std::max(line.x1, X) + 1, std::max(line.y1, Y) + 1);
    TForwardingCanvas::LineTo(X, Y);
}

namespace {

// Runs `draw` on a map canvas that measures on `measure` and paints nothing.
template <typename Draw>
PictureMap MapWith(vcl::TCanvas& measure, Draw draw) {
    // Each measurement sets measure's font to the size it asks for, so the size in force now is
    // saved and put back at the end.
    const int size = measure.Font.Size;
    auto extent = [&measure](bool width) {
        return [&measure, width](const std::string& text, int fontSize) {
            if (measure.Font.Size != fontSize) measure.Font.Size = fontSize;
            return width ? measure.TextWidth(text) : measure.TextHeight(text);
        };
    };
    MapCanvas canvas(extent(true), extent(false));
    draw(canvas);
    if (measure.Font.Size != size) measure.Font.Size = size;
    // The map is moved out of the canvas, which is then discarded.
    return canvas.TakeMap();
}

}  // namespace

PictureMap MapDisplay(const Picture& picture, vcl::TCanvas& measure) {
    return MapWith(measure, [&](MapCanvas& canvas) { DrawDisplay(canvas, picture); });
}

PictureMap MapPicture(const Picture& picture, vcl::TCanvas& measure) {
    // Unlike MapDisplay, this goes through DrawPicture, so the highlight and the frame pen are
    // part of what is mapped.
    return MapWith(measure, [&](MapCanvas& canvas) { DrawPicture(canvas, picture); });
}

}  // namespace hasse
