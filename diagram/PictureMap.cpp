#include "diagram/PictureMap.h"

#include <charconv>
#include <utility>

#include "diagram/Display.h"

namespace hasse {

bool MapLabel::Holds(int px, int py) const {
    if (boxed) return px >= bx1 && px < bx2 && py >= by1 && py < by2;
    return px >= x && px < x + w && py >= y && py < y + h;
}

std::vector<std::int32_t> LineChain(std::int32_t from, std::int32_t to) {
    if (from == to) return {from};
    if (to <= 0 || from <= to || from % to != 0) return {};
    const std::int32_t ratio = from / to;
    std::int32_t p = 0;
    for (std::int32_t q = 2; q <= ratio / q; ++q)
        if (ratio % q == 0) {
            p = q;
            break;
        }
    if (p == 0) p = ratio;  // the ratio is itself prime
    std::vector<std::int32_t> chain{from};
    for (std::int32_t v = from; v != to; v /= p) {
        if (v % p != 0 || v / p < to) return {};
        chain.push_back(v / p);
    }
    return chain;
}

std::vector<MapEdge> PictureMap::Edges() const {
    std::vector<MapEdge> edges;
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        const std::vector<std::int32_t> chain = LineChain(lines_[i].from, lines_[i].to);
        for (std::size_t k = 1; k < chain.size(); ++k) edges.push_back({chain[k - 1], chain[k], i});
    }
    return edges;
}

const MapLabel* PictureMap::LabelAt(int x, int y) const {
    for (auto it = labels_.rbegin(); it != labels_.rend(); ++it)
        if (it->Holds(x, y)) return &*it;
    return nullptr;
}

const MapLabel* PictureMap::LabelOf(std::int32_t value) const {
    const auto it = byValue_.find(value);
    return it == byValue_.end() ? nullptr : &labels_[it->second];
}

MapCanvas::MapCanvas(vcl::TTextMeasure width, vcl::TTextMeasure height)
    : width_(std::move(width)), height_(std::move(height)) {}

MapCanvas::MapCanvas(vcl::TCanvas& target) {
    // Start from the target's settings, as the recording canvas does.
    Brush.Color = target.Brush.Color;
    Brush.Style = target.Brush.Style;
    Pen.Color = target.Pen.Color;
    Font.Size = target.Font.Size;
    target_ = &target;
}

void MapCanvas::StateChanged(vcl::TCanvasState which) {
    boxPending_ = false;  // a box is the label's only when its text follows at once
    if (!target_) return;
    switch (which) {
        case vcl::TCanvasState::BrushColor: target_->Brush.Color = Brush.Color; break;
        case vcl::TCanvasState::BrushStyle: target_->Brush.Style = Brush.Style; break;
        case vcl::TCanvasState::PenColor: target_->Pen.Color = Pen.Color; break;
        case vcl::TCanvasState::FontSize: target_->Font.Size = Font.Size; break;
    }
}

void MapCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    // A label's box comes right before its text.
    boxPending_ = true;
    box_[0] = X1, box_[1] = Y1, box_[2] = X2, box_[3] = Y2;
    if (target_) target_->Rectangle(X1, Y1, X2, Y2);
}

void MapCanvas::MoveTo(int X, int Y) {
    boxPending_ = false;
    penX_ = X, penY_ = Y;
    if (target_) target_->MoveTo(X, Y);
}

void MapCanvas::LineTo(int X, int Y) {
    boxPending_ = false;
    MapLine line{penX_, penY_, X, Y, 0, 0};
    if (notePending_) line.from = noteFrom_, line.to = noteTo_;
    notePending_ = false;
    map_.lines_.push_back(line);
    penX_ = X, penY_ = Y;
    if (target_) target_->LineTo(X, Y);
}

void MapCanvas::TextOut(int X, int Y, const std::string& Text) {
    std::int32_t value = 0;
    const char* end = Text.data() + Text.size();
    const auto [ptr, ec] = std::from_chars(Text.data(), end, value);
    if (ec == std::errc() && ptr == end) {
        MapLabel label{value, X, Y, TextWidth(Text), TextHeight(Text), boxPending_, 0, 0, 0, 0};
        if (boxPending_) label.bx1 = box_[0], label.by1 = box_[1], label.bx2 = box_[2], label.by2 = box_[3];
        map_.byValue_[value] = static_cast<int>(map_.labels_.size());
        map_.labels_.push_back(label);
    }
    boxPending_ = false;
    if (target_) target_->TextOut(X, Y, Text);
}

int MapCanvas::TextWidth(const std::string& Text) {
    return target_ ? target_->TextWidth(Text) : width_(Text, Font.Size);
}

int MapCanvas::TextHeight(const std::string& Text) {
    return target_ ? target_->TextHeight(Text) : height_(Text, Font.Size);
}

void MapCanvas::NoteLine(std::int32_t from, std::int32_t to) {
    notePending_ = true;
    noteFrom_ = from, noteTo_ = to;
    if (target_) target_->NoteLine(from, to);
}

void MapCanvas::SetClipRect(int X1, int Y1, int X2, int Y2) {
    if (target_) target_->SetClipRect(X1, Y1, X2, Y2);
}

void MapCanvas::ResetClip() {
    if (target_) target_->ResetClip();
}

PictureMap MapDisplay(int display, const DivisorLevels& levels, std::int32_t N, int W, int H, vcl::TColor screenColor,
                      vcl::TCanvas& measure) {
    const int size = measure.Font.Size;
    auto extent = [&measure](bool width) {
        return [&measure, width](const std::string& text, int fontSize) {
            if (measure.Font.Size != fontSize) measure.Font.Size = fontSize;
            return width ? measure.TextWidth(text) : measure.TextHeight(text);
        };
    };
    MapCanvas canvas(extent(true), extent(false));
    DrawDisplay(canvas, display, levels, N, W, H, screenColor);
    if (measure.Font.Size != size) measure.Font.Size = size;
    return canvas.TakeMap();
}

}  // namespace hasse
