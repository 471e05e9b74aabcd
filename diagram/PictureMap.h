// SPDX-License-Identifier: MIT
#pragma once
// The map of a drawn picture: where each label is and which divisors each
// line joins, read from the canvas operations as a layout draws them, so that
// the map can never disagree with the picture.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "diagram/Picture.h"
#include "vcl/ForwardingCanvas.h"
#include "vcl/MeasureCanvas.h"

namespace hasse {

struct MapLabel {
    std::int32_t value;
    int x, y, w, h;          // the text cell as drawn: TextOut corner, TextWidth x TextHeight
    bool boxed;              // the label was drawn in a box
    int bx1, by1, bx2, by2;  // the box's Rectangle arguments when boxed

    int CentreX() const { return x + w / 2; }
    int CentreY() const { return y + h / 2; }
    // Inside the box when boxed, else inside the text cell (right and bottom edges excluded).
    bool Holds(int px, int py) const;
    bool operator==(const MapLabel&) const = default;
};

struct MapLine {
    int x1, y1, x2, y2;     // as drawn: MoveTo end, then LineTo end
    std::int32_t from, to;  // the divisors noted at its two ends; 0 when the layout noted none
    bool operator==(const MapLine&) const = default;
};

// A rectangle of picture points, right and bottom excluded; empty when x1 >= x2.
struct MapRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool Empty() const { return x1 >= x2 || y1 >= y2; }
    bool operator==(const MapRect&) const = default;
};

// One cover relation drawn: upper = lower * prime, part of Lines()[line].
struct MapEdge {
    std::int32_t upper, lower;
    int line;
    bool operator==(const MapEdge&) const = default;
};

// The divisors a line from `from` to `to` passes through, in order: from,
// from / p, ..., to, where from / to is a power of the prime p. Just {from}
// when they are equal; empty when from / to is not a prime power.
std::vector<std::int32_t> LineChain(std::int32_t from, std::int32_t to);

class PictureMap {
public:
    const std::vector<MapLabel>& Labels() const { return labels_; }  // in drawing order
    const std::vector<MapLine>& Lines() const { return lines_; }     // in drawing order
    // Every cover relation drawn, line by line in drawing order, from the top end down.
    std::vector<MapEdge> Edges() const;
    // The topmost (last drawn) label whose box or cell holds (x, y), or null.
    const MapLabel* LabelAt(int x, int y) const;
    // The label of `value` (the last drawn when there are several), or null.
    const MapLabel* LabelOf(std::int32_t value) const;
    bool Empty() const { return labels_.empty() && lines_.empty(); }
    // Every point the drawing reached: rectangles, both ends of each line and
    // each text cell, wherever they fell (the lattices put labels left of 0).
    MapRect Extent() const { return extent_; }

private:
    friend class MapCanvas;
    void Reach(int x1, int y1, int x2, int y2);
    MapRect extent_;
    std::vector<MapLabel> labels_;
    std::vector<MapLine> lines_;
    std::unordered_map<std::int32_t, int> byValue_;
};

// Builds the map while a layout draws on it, from the notes the layouts give
// (NoteLine before a line, a label's box and text between BeginLabel and
// EndLabel) and the operations they frame. Passes everything on to a target canvas when
// given one (which then measures the text), or measures with the given
// functions as the recording canvas does.
class MapCanvas : public vcl::TForwardingCanvas {
public:
    MapCanvas(vcl::TTextMeasure width, vcl::TTextMeasure height);
    explicit MapCanvas(vcl::TCanvas& target);

    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    void LineTo(int X, int Y) override;
    void TextOut(int X, int Y, const std::string& Text) override;

    const PictureMap& Map() const { return map_; }
    PictureMap TakeMap() { return std::move(map_); }

private:
    PictureMap map_;
};

// One pass of the picture's display, plain, that paints nothing and returns
// its map. `measure` measures the text (its font size is put back afterwards);
// it is not drawn on.
PictureMap MapDisplay(const Picture& picture, vcl::TCanvas& measure);
// The same for the whole picture as DrawPicture draws it, its highlight lit.
PictureMap MapPicture(const Picture& picture, vcl::TCanvas& measure);

}  // namespace hasse
