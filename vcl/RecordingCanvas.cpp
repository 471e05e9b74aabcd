// SPDX-License-Identifier: MIT
#include "vcl/RecordingCanvas.h"

#include <ostream>
#include <utility>

namespace vcl {

std::string FormatCanvasOp(const TCanvasOp& op) {
    auto ints = [&op](const char* name, int count) {
        std::string line = name;
        const int values[] = {op.a, op.b, op.c, op.d};
        for (int i = 0; i < count; ++i) line += ' ' + std::to_string(values[i]);
        return line;
    };
    switch (op.kind) {
        case TCanvasOp::BrushColor: return "Brush.Color " + ColorToHexString(op.a);
        case TCanvasOp::BrushStyle: return std::string("Brush.Style ") + (op.a == bsSolid ? "bsSolid" : "bsClear");
        case TCanvasOp::PenColor: return "Pen.Color " + ColorToHexString(op.a);
        case TCanvasOp::FontSize: return ints("Font.Size", 1);
        case TCanvasOp::Rectangle: return ints("Rectangle", 4);
        case TCanvasOp::MoveTo: return ints("MoveTo", 2);
        case TCanvasOp::LineTo: return ints("LineTo", 2);
        case TCanvasOp::TextOut: return ints("TextOut", 4) + ' ' + op.text;
        case TCanvasOp::ClipRect: return ints("SetClipRect", 4);
        case TCanvasOp::ResetClip: return "ResetClip";
    }
    return {};
}

void PrintTo(const TCanvasOp& op, std::ostream* os) { *os << FormatCanvasOp(op); }

void WriteTrace(std::ostream& out, const std::vector<TCanvasOp>& ops) {
    for (const auto& op : ops) out << FormatCanvasOp(op) << '\n';
}

TRecordingCanvas::TRecordingCanvas(TTextMeasure width, TTextMeasure height)
    : width_(std::move(width)), height_(std::move(height)) {}

TRecordingCanvas::TRecordingCanvas(TCanvas& target) : target_(&target) {
    // Start from the target's settings so both agree until the drawing changes them.
    Brush.Color = target.Brush.Color;
    Brush.Style = target.Brush.Style;
    Pen.Color = target.Pen.Color;
    Font.Size = target.Font.Size;
    ops_.clear();
}

void TRecordingCanvas::StateChanged(TCanvasState which) {
    switch (which) {
        case TCanvasState::BrushColor:
            ops_.push_back({TCanvasOp::BrushColor, Brush.Color});
            if (target_) target_->Brush.Color = Brush.Color;
            break;
        case TCanvasState::BrushStyle:
            ops_.push_back({TCanvasOp::BrushStyle, Brush.Style});
            if (target_) target_->Brush.Style = Brush.Style;
            break;
        case TCanvasState::PenColor:
            ops_.push_back({TCanvasOp::PenColor, Pen.Color});
            if (target_) target_->Pen.Color = Pen.Color;
            break;
        case TCanvasState::FontSize:
            ops_.push_back({TCanvasOp::FontSize, Font.Size});
            if (target_) target_->Font.Size = Font.Size;
            break;
    }
}

void TRecordingCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    ops_.push_back({TCanvasOp::Rectangle, X1, Y1, X2, Y2});
    if (target_) target_->Rectangle(X1, Y1, X2, Y2);
}

void TRecordingCanvas::MoveTo(int X, int Y) {
    ops_.push_back({TCanvasOp::MoveTo, X, Y});
    if (target_) target_->MoveTo(X, Y);
}

void TRecordingCanvas::LineTo(int X, int Y) {
    ops_.push_back({TCanvasOp::LineTo, X, Y});
    if (target_) target_->LineTo(X, Y);
}

void TRecordingCanvas::TextOut(int X, int Y, const std::string& Text) {
    ops_.push_back({TCanvasOp::TextOut, X, Y, TextWidth(Text), TextHeight(Text), Text});
    if (target_) target_->TextOut(X, Y, Text);
}

int TRecordingCanvas::TextWidth(const std::string& Text) {
    return target_ ? target_->TextWidth(Text) : width_(Text, Font.Size);
}

int TRecordingCanvas::TextHeight(const std::string& Text) {
    return target_ ? target_->TextHeight(Text) : height_(Text, Font.Size);
}

void TRecordingCanvas::NoteLine(std::int32_t from, std::int32_t to) {
    if (target_) target_->NoteLine(from, to);
}

void TRecordingCanvas::SetClipRect(int X1, int Y1, int X2, int Y2) {
    ops_.push_back({TCanvasOp::ClipRect, X1, Y1, X2, Y2});
    if (target_) target_->SetClipRect(X1, Y1, X2, Y2);
}

void TRecordingCanvas::ResetClip() {
    ops_.push_back({TCanvasOp::ResetClip});
    if (target_) target_->ResetClip();
}

TTextMeasure FixedWidthPerChar(int charWidth) {
    return [charWidth](const std::string& text, int) { return charWidth * static_cast<int>(text.size()); };
}

TTextMeasure FixedExtent(int extent) {
    return [extent](const std::string&, int) { return extent; };
}

}  // namespace vcl
