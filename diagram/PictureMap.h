#pragma once
// The map of a drawn picture: where each label is and which divisors each
// line joins, read from the canvas operations as a layout draws them, so that
// the map can never disagree with the picture.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "lattice/DivisorLevels.h"
#include "vcl/Graphics.h"
#include "vcl/RecordingCanvas.h"

namespace hasse {

struct MapLabel {
    std::int32_t value;
    int x, y, w, h;          // the text cell as drawn: TextOut corner, TextWidth x TextHeight
    bool boxed;              // a box was drawn right before the text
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

private:
    friend class MapCanvas;
    std::vector<MapLabel> labels_;
    std::vector<MapLine> lines_;
    std::unordered_map<std::int32_t, int> byValue_;
};

// Builds the map while a layout draws on it. Passes everything on to a
// target canvas when given one (which then measures the text), or measures
// with the given functions as the recording canvas does.
class MapCanvas : public vcl::TCanvas {
public:
    MapCanvas(vcl::TTextMeasure width, vcl::TTextMeasure height);
    explicit MapCanvas(vcl::TCanvas& target);

    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    void MoveTo(int X, int Y) override;
    void LineTo(int X, int Y) override;
    void TextOut(int X, int Y, const std::string& Text) override;
    int TextWidth(const std::string& Text) override;
    int TextHeight(const std::string& Text) override;
    void NoteLine(std::int32_t from, std::int32_t to) override;
    void SetClipRect(int X1, int Y1, int X2, int Y2) override;
    void ResetClip() override;

    const PictureMap& Map() const { return map_; }
    PictureMap TakeMap() { return std::move(map_); }

protected:
    void StateChanged(vcl::TCanvasState which) override;

private:
    vcl::TCanvas* target_ = nullptr;
    vcl::TTextMeasure width_, height_;
    PictureMap map_;
    int penX_ = 0, penY_ = 0;
    bool boxPending_ = false;
    int box_[4] = {0, 0, 0, 0};
    bool notePending_ = false;
    std::int32_t noteFrom_ = 0, noteTo_ = 0;
};

// One pass of a display that paints nothing and returns its map. `measure`
// measures the text (its font size is put back afterwards); it is not drawn on.
PictureMap MapDisplay(int display, const DivisorLevels& levels, std::int32_t N, int W, int H, vcl::TColor screenColor,
                      vcl::TCanvas& measure);

}  // namespace hasse
